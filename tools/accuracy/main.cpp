// velkorn-accuracy: runs the accuracy suite over its grid of synthesised faults and prints the
// summary table, and with --cases every case.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "accuracy/accuracy_suite.h"

// The exit status tells only whether the run went through: 0 after the summary whatever the
// accuracy found, 1 when no work directory could be made, 2 for an unknown argument.
int main(int argc, char** argv) {
    bool listCases = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cases") {
            listCases = true;
        } else {
            std::fprintf(stderr, "usage: velkorn-accuracy [--cases]\n");
            return 2;
        }
    }
    // mkdtemp overwrites the six X characters in place, so from here on pattern holds the name of
    // the new directory, which all the cases share.
    std::string pattern = (std::filesystem::temp_directory_path() / "velkorn-accuracy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<velkorn::accuracy::AccuracyResult> results;
    for (const auto& c : velkorn::accuracy::StandardGrid()) {
        results.push_back(velkorn::accuracy::RunCase(c, pattern));
        // This reference is good only until the next push_back, which may move the vector's
        // elements, so it is used within this pass alone.
        const auto& r = results.back();
        if (listCases)
            std::printf(
                "%-45s %-28s status %4d unit %-4s type %4d/%4d  %8.3f km (true %7.3f, error %+6.2f %% of L)"
                " start %+6.2f ms, duration %+6.2f ms\n",
                r.input.group.c_str(), r.input.label.c_str(), r.status, r.foundUnit.c_str(), r.foundType,
                r.expectedType, r.foundKm, r.trueKm, r.errorPercentOfLine(), r.startErrorMs,
                r.durationErrorMs);
    }
    std::filesystem::remove_all(pattern);
    std::printf("%s", velkorn::accuracy::FormatSummary(results).c_str());
    return 0;
}
