// velkorn batch: every recording under a set of folders, in parallel, one row each.
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "analysis_options.h"
#include "batch_rows.h"
#include "batch_runner.h"
#include "commands.h"
#include "mirror_tree.h"
#include "progress_bar.h"
#include "recording_finder.h"
#include "text_encoding.h"

namespace {

// One recording's slot in a vector sized before the threads start. The worker fills it, and the
// row writer on the calling thread empties it again.
struct Item {
    FoundRecording recording;
    AnalysisResult result;
    AnalysisFindings findings;
};

// Lets one owning pointer hold either an opened file or stdout, and leaves stdout open for
// whatever is printed later.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f && f != stdout) std::fclose(f);
    }
};

}  // namespace

int BatchCommand(int argc, char** argv) {
    const ParsedArgs args = ParseArgs(argc, argv,
                                      {{"--jobs", true},
                                       {"--csv", true},
                                       {"--jsonl", true},
                                       {"--out", true},
                                       {"--flags", true},
                                       {"--encoding", true},
                                       {"--quiet", false}});
    if (!args.error.empty()) return UsageError("batch", args.error);
    if (args.positional.empty()) return UsageError("batch", "give at least one folder of recordings");
    if (args.Has("--csv") && args.Has("--jsonl"))
        return UsageError("batch", "give --csv or --jsonl, not both");
    AnalysisOptions options;
    std::string error;
    if (!ReadAnalysisOptions(args, options, error)) return UsageError("batch", error);
    // hardware_concurrency may return 0 when the count is unknown, so one job is the floor. The 1
    // to 1024 range is applied only to a number given with --jobs.
    int32_t jobs = static_cast<int32_t>(std::thread::hardware_concurrency());
    if (jobs <= 0) jobs = 1;
    if (auto v = args.Value("--jobs")) {
        if (!ParseInt32(*v, jobs) || jobs < 1 || jobs > 1024)
            return UsageError("batch",
                              "--jobs needs a number of analyses at a time (1 to 1024), not '" + *v + "'");
    }
    const auto outRoot = args.Value("--out");
    if (outRoot && !CheckMirrorRoots(args.positional, error)) return UsageError("batch", error);

    std::vector<FoundRecording> found;
    if (!FindRecordings(args.positional, found, error)) {
        std::fprintf(stderr, "velkorn batch: %s\n", error.c_str());
        return kExitUsage;
    }

    // Rows go to the named file, or to stdout.
    const bool jsonl = args.Has("--jsonl");
    // With neither --csv nor --jsonl the name falls back to "-", which means CSV rows on stdout.
    const std::string rowsPath = jsonl ? *args.Value("--jsonl") : args.Value("--csv").value_or("-");
    std::unique_ptr<std::FILE, FileCloser> rows(rowsPath == "-" ? stdout
                                                                : std::fopen(rowsPath.c_str(), "wb"));
    if (!rows) {
        std::fprintf(stderr, "velkorn batch: cannot write %s\n", rowsPath.c_str());
        return kExitOutput;
    }
    const bool quiet = args.Has("--quiet");
    if (!jsonl) std::fputs(CsvHeader().c_str(), rows.get());

    std::vector<Item> items(found.size());
    for (size_t i = 0; i < found.size(); ++i) items[i].recording = found[i];
    BatchSummary summary;
    ProgressBar bar(items.size(), !quiet);
    const bool severalRoots = args.positional.size() > 1;
    // Each work call writes only to items[i], so the slots need no lock. The summary and the row
    // stream are touched only on the calling thread.
    RunInOrder(
        items.size(), static_cast<unsigned>(jobs),
        [&](size_t i) {
            Item& item = items[i];
            std::string cfg = item.recording.cfgPath;
            if (outRoot) {
                std::string stageError;
                cfg = StageRecording(item.recording, MirrorFolder(*outRoot, item.recording, severalRoots),
                                     stageError);
                // An empty path means the staging failed. The analysis is skipped, but the slot
                // keeps a status and a reason with analysed false, so the recording still gets a
                // row and counts as failed.
                if (cfg.empty()) {
                    item.result.cfgPath = item.recording.cfgPath;
                    item.result.status = VELKORN_E_OPEN;
                    item.result.problem = stageError;
                    return;
                }
            }
            item.result = RunAnalysis(cfg, options);
            if (jsonl) item.findings = item.result.findings;
            // A finished result may wait for a slower one before it, so the report text is dropped
            // here instead of being held until its row is written.
            item.result.reportGbk.clear();
        },
        [&](size_t i) {
            Item& item = items[i];
            summary.Add(item.result);
            const std::string row = jsonl ? JsonLine(item.recording.cfgPath, item.result, item.findings)
                                          : CsvRow(item.recording.cfgPath, item.result);
            std::fputs(row.c_str(), rows.get());
            // Flushing per row leaves the finished rows in the output if a long batch is stopped.
            std::fflush(rows.get());
            item = Item{};  // rows are written: free the records
        },
        [&](size_t done) { bar.Update(done); });
    bar.Finish();

    // The error flag has to be read while the stream is still open. Closing flushes and can fail
    // by itself, so it is checked too, and release() keeps the deleter from closing the file
    // twice.
    const bool writeFailed = std::ferror(rows.get()) != 0;
    if (rows.get() != stdout && std::fclose(rows.release()) != 0) {
        std::fprintf(stderr, "velkorn batch: cannot write %s\n", rowsPath.c_str());
        return kExitOutput;
    }
    if (writeFailed) {
        std::fprintf(stderr, "velkorn batch: cannot write %s\n", rowsPath.c_str());
        return kExitOutput;
    }
    // When the rows go to stdout the summary goes to stderr, so piped CSV or JSON holds nothing
    // but rows.
    if (!quiet) std::fputs(summary.Text().c_str(), rowsPath == "-" ? stderr : stdout);
    return summary.AllAnalysed() ? kExitDone : kExitFailed;
}
