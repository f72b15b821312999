// velkorn-sim: writes a recording of a fault you describe, the way a substation recorder would.
//
//   velkorn-sim [--settings FILE] [--KEY=VALUE | --KEY VALUE]... [-o DIR] [-n NAME] [--quiet]
//
// Settings are applied in order (a settings file first wherever it stands, flags after it). The truth of
// the recording (fault type, times, sample positions, expected impedance, files) is printed as
// key=value lines.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "sim/recording.h"
#include "sim/settings.h"

namespace {

void Usage(std::ostream& o) {
    o << "usage: velkorn-sim [--settings FILE] [--KEY=VALUE]... [-o DIR] [-n NAME] [--remote-name NAME] "
         "[--quiet]\n"
         "\n"
         "Writes NAME.CFG, NAME.dat and NAME.inf (and NAME.ext, and the far end's NAME_B.* files when "
         "asked)\n"
         "into DIR (default: current directory; NAME default REC001). A settings file holds KEY = VALUE "
         "lines\n"
         "(# starts a comment); every KEY is also a flag. Example:\n"
         "\n"
         "  velkorn-sim --fault=BC --fault.km=42 --fault.rf=5 --rates=5000:0 -o out -n REC042\n"
         "\n"
         "Settings:\n";
    for (const std::string& h : velkorn::sim::SettingHelp()) {
        const size_t tab = h.find('\t');
        std::string key = h.substr(0, tab);
        // Pads the key to 22 columns so that the descriptions line up; a longer key still gets one
        // space after it.
        key.resize(std::max<size_t>(key.size() + 1, 22), ' ');
        o << "  " << key << h.substr(tab + 1) << "\n";
    }
}

}  // namespace

// Arguments are only collected in the first loop; settings are applied once all have been read, so
// a mistake in the command line stops the program before any file is written.
int main(int argc, char** argv) {
    PrepareStandardStreams();
    velkorn::sim::SimSetup setup;
    std::string dir = ".", name = "REC001", remoteName;
    bool quiet = false;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string settingsFile;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Takes the following argument as the value and moves i past it, so that the loop does
            // not read it again as an option.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + ": value missing");
                return argv[++i];
            };
            if (a == "-h" || a == "--help") {
                Usage(std::cout);
                return 0;
            } else if (a == "-o" || a == "--out") {
                dir = next();
            } else if (a == "-n" || a == "--name") {
                name = next();
            } else if (a == "--remote-name") {
                remoteName = next();
            } else if (a == "--quiet" || a == "-q") {
                quiet = true;
            } else if (a == "--settings") {
                // Only remembers the name, so a second --settings replaces the first.
                settingsFile = next();
            } else if (a.rfind("--", 0) == 0) {
                // Splits at the first equals sign: --fault.km=42 gives key fault.km and value 42,
                // and a value may itself contain one. Without a sign the next argument is the
                // value. The program's own options are tested above, so they never get here as
                // keys.
                const size_t eq = a.find('=');
                if (eq != std::string::npos)
                    settings.emplace_back(a.substr(2, eq - 2), a.substr(eq + 1));
                else
                    settings.emplace_back(a.substr(2), next());
            } else {
                throw std::invalid_argument("unexpected argument " + a);
            }
        }
        // The file has to come before the flags below, since a later setting overrides an earlier
        // one; this lets a flag change one value of a file.
        if (!settingsFile.empty()) {
            std::ifstream in(settingsFile, std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + settingsFile);
            std::stringstream ss;
            ss << in.rdbuf();
            velkorn::sim::ApplySettingsText(&setup, ss.str());
        }
        for (const auto& [k, v] : settings) velkorn::sim::ApplySetting(&setup, k, v);
        // The truth is printed only after every file has been written, so output on standard
        // output means that the recording is complete.
        const velkorn::sim::RecordingTruth truth = velkorn::sim::WriteRecording(setup, dir, name, remoteName);
        if (!quiet) std::cout << velkorn::sim::DescribeTruth(truth);
        return 0;
    } catch (const std::invalid_argument& e) {
        // This handler has to stand before the general one, which would catch invalid_argument
        // too. It gives status 2 for bad arguments or settings, against 1 for other failures such
        // as a file that cannot be opened.
        std::cerr << "velkorn-sim: " << e.what() << "\n(run velkorn-sim --help for the settings)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "velkorn-sim: " << e.what() << "\n";
        return 1;
    }
}
