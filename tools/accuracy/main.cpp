// velkorn-accuracy: runs the accuracy suite over its grid of synthesised faults and prints the
// summary table, and with --cases every case.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "accuracy/accuracy_suite.h"

// Unknown arguments end the run with status 2 before a directory is made or a case is run.
// Otherwise the status is 0 however far the answers lie from the truth: the outcome is in the
// printed tables alone.
int main(int argc, char** argv) {
    bool listCases = false, estimates = false, twoPhase = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cases") {
            listCases = true;
        } else if (arg == "--estimates") {
            estimates = true;
        } else if (arg == "--two-phase") {
            // The two-phase grid yields estimates too, so both flags are set and the per-estimate
            // lines of --cases appear for it as well. Where the two differ, `twoPhase` must
            // therefore be tested before `estimates`.
            estimates = twoPhase = true;
        } else {
            std::fprintf(stderr, "usage: velkorn-accuracy [--estimates | --two-phase] [--cases]\n");
            return 2;
        }
    }
    // mkdtemp replaces the six X's in place, so `pattern` then holds the path of a new directory,
    // which every case shares.
    std::string pattern = (std::filesystem::temp_directory_path() / "velkorn-accuracy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<velkorn::accuracy::AccuracyResult> results;
    const auto grid = twoPhase    ? velkorn::accuracy::TwoPhaseEstimateGrid()
                      : estimates ? velkorn::accuracy::EstimateGrid()
                                  : velkorn::accuracy::StandardGrid();
    for (const auto& c : grid) {
        results.push_back(velkorn::accuracy::RunCase(c, pattern));
        // Valid until the next push_back, which may move the elements, so it is used within this
        // pass only.
        const auto& r = results.back();
        if (listCases)
            std::printf(
                "%-45s %-28s status %4d unit %-4s type %4d/%4d  %8.3f km (true %7.3f, error %+6.2f %% of L)"
                " start %+6.2f ms, duration %+6.2f ms\n",
                r.input.group.c_str(), r.input.label.c_str(), r.status, r.foundUnit.c_str(), r.foundType,
                r.expectedType, r.foundKm, r.trueKm, r.errorPercentOfLine(), r.startErrorMs,
                r.durationErrorMs);
        // The loop is bounded by the capacity as well as by `count`, so it stays inside the fixed
        // array whatever count is reported.
        if (listCases && estimates)
            for (int k = 0; k < r.estimates.count && k < VELKORN_ESTIMATE_CAPACITY; ++k) {
                const VelkornLocationEstimate& e = r.estimates.estimates[k];
                std::printf("    %-12s %s %9.3f  band %s [%8.3f, %8.3f]\n", e.method,
                            e.determined ? "yes" : "no ", e.distanceKm, e.banded ? "yes" : "no ", e.bandLowKm,
                            e.bandHighKm);
            }
    }
    // The tables below are formed from `results`, so the synthesised files can go first.
    std::filesystem::remove_all(pattern);
    if (twoPhase)
        std::printf(
            "%s", velkorn::accuracy::FormatEstimateTables(results, {"C", "compensated", "minimax"}).c_str());
    else if (estimates)
        std::printf("%s", velkorn::accuracy::FormatEstimateTables(results).c_str());
    else
        std::printf("%s", velkorn::accuracy::FormatSummary(results).c_str());
    return 0;
}
