// velkorn configure: a recorder configuration for a recording that came without one (a relay's
// own COMTRADE files): the grid's channel model REC.dmf with one line, its constants and which
// channels are its currents and its bus's voltages, proposed from the .CFG or given.
#include <charconv>
#include <cstdio>
#include <string>

#include "channel_mapping.h"
#include "command_line.h"
#include "commands.h"
#include "dmf_model_writer.h"
#include "file_names.h"
#include "input_staging.h"
#include "line_model.h"
#include "recording_channels.h"
#include "recording_text.h"
#include "text_encoding.h"

namespace {

const char kCommand[] = "configure";

// A whole-text decimal number, independent of the process locale.
bool ParseNumber(const std::string& text, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (p != end && *p == '+') ++p;
    const auto r = std::from_chars(p, end, value);
    // The pointer must have reached the end, so "12km" is refused.
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// "R,X" in ohms per km.
bool ParseImpedance(const std::string& text, double& r, double& x) {
    // Only the first comma splits; a second one lands in the X part and makes ParseNumber fail.
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseNumber(text.substr(0, comma), r) &&
           ParseNumber(text.substr(comma + 1), x);
}

// The path with the extension of its last component replaced.
std::string WithExtension(const std::string& path, const char* extension) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "rec.d/REC" with ".dmf" becomes
    // "rec.d/REC.dmf", not "rec.dmf".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + extension;
}

bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

std::string Ratings(const ChannelEntry& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%g/%g", c.primary, c.secondary);
    return c.primary > 0 && c.secondary > 0 ? text : "no ratings (1/1 written)";
}

// The pointer goes into channels and holds only while that vector is unchanged; it is null when no
// entry has the number.
const ChannelEntry* ChannelNumbered(const std::vector<ChannelEntry>& channels, int number) {
    for (const ChannelEntry& c : channels) {
        if (c.number == number) return &c;
    }
    return nullptr;
}

}  // namespace

// The options' own values are checked before the recording is read; a --channels list has to wait,
// since it is judged against the recording's analog channels. The model file is opened for writing
// last, so a refusal before that point leaves an existing model untouched.
int ConfigureCommand(int argc, char** argv) {
    const ParsedArgs args = ParseArgs(argc, argv,
                                      {{"--line", true},
                                       {"--length", true},
                                       {"--z1", true},
                                       {"--z0", true},
                                       {"--c1", true},
                                       {"--channels", true},
                                       {"--encoding", true},
                                       {"-o", true},
                                       {"--out", true},
                                       {"--force", false}});
    if (!args.error.empty()) return UsageError(kCommand, args.error);
    if (args.positional.size() != 1) return UsageError(kCommand, "give exactly one recording (REC.CFG)");
    // The values of these four are dereferenced below without a further test, so a new required
    // option belongs in this list.
    for (const char* required : {"--line", "--length", "--z1", "--z0"}) {
        if (!args.Has(required)) return UsageError(kCommand, std::string("give ") + required);
    }
    if (args.Has("-o") && args.Has("--out"))
        return UsageError(kCommand, "give -o FILE or --out DIR, not both");
    // An empty folder name is refused here because folder->back() below needs a character.
    if (args.Has("--out") && args.Value("--out")->empty())
        return UsageError(kCommand, "--out needs a folder for the channel model");
    const std::string& cfg = args.positional.front();

    LineModelFile model;
    model.lineName = DisplayText(*args.Value("--line"));
    if (model.lineName.empty()) return UsageError(kCommand, "--line: give the line's name");
    // Written as "not above 0" so that NaN, which from_chars accepts as text, is refused too.
    if (!ParseNumber(*args.Value("--length"), model.lengthKm) || !(model.lengthKm > 0))
        return UsageError(kCommand, "--length: a length in km above 0");
    if (!ParseImpedance(*args.Value("--z1"), model.r1, model.x1) || !(model.x1 > 0) || model.r1 < 0)
        return UsageError(kCommand, "--z1: R,X in primary ohms per km, X above 0 (for example 0.03,0.4)");
    if (!ParseImpedance(*args.Value("--z0"), model.r0, model.x0) || !(model.x0 > 0) || model.r0 < 0)
        return UsageError(kCommand, "--z0: R,X in primary ohms per km, X above 0 (for example 0.3,1.2)");
    // --c1 is optional; without it the model keeps its default of 0.
    if (args.Has("--c1") && (!ParseNumber(*args.Value("--c1"), model.c1) || model.c1 < 0))
        return UsageError(kCommand, "--c1: the positive-sequence capacitance in uF per km");
    std::string error;
    const auto encodingName = args.Value("--encoding");
    // Runs ahead of ReadRecordingChannels, so a refused encoding name ends as a usage error before
    // the recording is read.
    if (!ApplyEncodingOption(kCommand, encodingName ? &*encodingName : nullptr, error))
        return UsageError(kCommand, error);

    RecordingChannels recording;
    if (!ReadRecordingChannels(cfg, recording, error)) {
        std::fprintf(stderr, "velkorn configure: %s\n", DisplayText(error).c_str());
        return kExitFailed;
    }

    const std::string shown = DisplayText(cfg);
    std::printf("%s: %s text, %zu analog and %zu status channels\n", shown.c_str(),
                recording.encoding.c_str(), recording.analog.size(), recording.status.size());
    // Flushed so that this summary comes before any later message on stderr when both go to the
    // same place.
    std::fflush(stdout);
    const bool given = args.Has("--channels");
    const ChannelMapping mapping = given ? ParseChannelMapping(*args.Value("--channels"), recording.analog)
                                         : ProposeChannelMapping(recording.analog);
    // A bad --channels list is a fault of the command line and ends with kExitUsage; a failed
    // proposal concerns the recording and ends with kExitFailed, naming the option to give
    // instead.
    if (!mapping.error.empty()) {
        if (given) return UsageError(kCommand, "--channels: " + mapping.error);
        std::fprintf(stderr,
                     "velkorn configure: %s: cannot map the channels.\n%s\n"
                     "Give them with --channels ia=N,ib=N,ic=N,ua=N,ub=N,uc=N (the .CFG's analog "
                     "channel numbers).\n",
                     shown.c_str(), mapping.error.c_str());
        return kExitFailed;
    }

    // Under --out, the model lies where the analyses of that folder's staged copy read it.
    std::string out = args.Has("-o") ? *args.Value("-o") : WithExtension(cfg, ".dmf");
    if (const auto folder = args.Value("--out")) {
        if (!CreateFolders(*folder, error)) {
            std::fprintf(stderr, "velkorn configure: %s\n", DisplayText(error).c_str());
            return kExitOutput;
        }
        // Only the file name is kept from the path formed above: for data/REC.CFG, --out work
        // gives work/REC.dmf, and --out work/ gives the same without a doubled separator.
        const char last = folder->back();
        out = *folder + (last == '/' || last == '\\' ? "" : "/") + BaseNameOf(out);
    }
    // Tested before anything is written, since opening with "wb" would empty the existing file at
    // once.
    if (Exists(out) && !args.Has("--force")) {
        std::fprintf(stderr, "velkorn configure: %s exists; give --force to replace it\n",
                     DisplayText(out).c_str());
        return kExitOutput;
    }

    FillLineModel(recording, mapping, model);

    std::printf("channels %s:\n",
                given ? "as given" : "proposed from their phase, unit and name fields (check them)");
    std::string channelsOption;
    for (int role = 0; role < kMappedRoleCount; ++role) {
        // c is used without a null test: a mapping that carries no error must name channels
        // present in recording.analog.
        const ChannelEntry* c = ChannelNumbered(recording.analog, mapping.channels[role]);
        std::printf("  %s = %-4d %-24s phase %-4s %-4s %s\n", MappedRoleKey(role), c->number, c->name.c_str(),
                    c->phase.empty() ? "-" : c->phase.c_str(), c->unit.empty() ? "-" : c->unit.c_str(),
                    Ratings(*c).c_str());
        // Collects the roles in the form --channels accepts, so the printed hint can be copied and
        // edited.
        channelsOption +=
            std::string(role ? "," : "") + MappedRoleKey(role) + "=" + std::to_string(c->number);
    }
    // The hint includes --force because the model file will exist by the time it is used.
    if (!given) std::printf("  (other channels: --channels %s --force)\n", channelsOption.c_str());

    // Binary mode keeps the line ends as FormatLineModel wrote them on every platform.
    std::FILE* f = std::fopen(out.c_str(), "wb");
    const std::string text = FormatLineModel(model);
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose flushes the buffer, so a full disk may show only here; setting f to null makes the
    // test below count that as a failure.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!written || !f) {
        std::fprintf(stderr, "velkorn configure: cannot write %s\n", DisplayText(out).c_str());
        return kExitOutput;
    }
    std::printf(
        "wrote %s: line %s, %g km, Z1 %g+j%g, Z0 %g+j%g ohm/km, %zu status channels as its contacts\n",
        DisplayText(out).c_str(), model.lineName.c_str(), model.lengthKm, model.r1, model.x1, model.r0,
        model.x0, model.status.size());
    // Looks beside the recording even under --out or -o. A note does not change the exit code.
    for (const char* other : {".inf", ".INF", ".ext", ".EXT"}) {
        const std::string path = WithExtension(cfg, other);
        if (Exists(path))
            std::printf("note: %s lies beside the recording and is read before the .dmf\n",
                        DisplayText(path).c_str());
    }
    return kExitDone;
}
