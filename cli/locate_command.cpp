// velkorn locate: double-ended fault location from the recordings of both line ends.
#include <cstdio>
#include <cstring>

#include "analysis_json.h"
#include "command_line.h"
#include "commands.h"
#include "end_pair_check.h"
#include "file_names.h"
#include "file_stamp.h"
#include "record_json.h"
#include "record_names.h"
#include "recording_text.h"
#include "result_text.h"
#include "staged_recordings.h"
#include "text_encoding.h"

// The steps depend on their order: the pair is checked before anything is staged, the output files
// are stamped before the library runs, and the same files are stamped again afterwards to learn
// what it wrote. Whether a fault was located is judged from those stamps together with the status,
// not from the status alone. Problems go to stderr in both output modes.
int LocateCommand(int argc, char** argv) {
    const ParsedArgs args =
        ParseArgs(argc, argv, {{"--json", false}, {"--quiet", false}, {"--encoding", true}, {"--out", true}});
    if (!args.error.empty()) return UsageError("locate", args.error);
    std::string encodingError;
    const auto encoding = args.Value("--encoding");
    if (!ApplyEncodingOption("velkorn", encoding ? &*encoding : nullptr, encodingError))
        return UsageError("locate", encodingError);
    if (args.positional.size() != 2)
        return UsageError("locate", "give the two recordings: LOCAL.CFG REMOTE.CFG");
    const bool asJson = args.Has("--json");

    // One station's recording twice locates nothing real; an end without recorder configuration
    // is named as such (the library's status for it says only that a file cannot be opened).
    const LineEnd localEnd = ReadLineEnd(args.positional[0]), remoteEnd = ReadLineEnd(args.positional[1]);
    const std::string refusal = SameStationProblem(localEnd, remoteEnd);
    // The second check runs only when the first found nothing, so at most one of the two messages
    // is filled. The exit code and status text below rely on that to tell the cases apart.
    const std::string missing =
        refusal.empty() ? MissingConfigurationProblem(localEnd, remoteEnd) : std::string();
    if (!refusal.empty() || !missing.empty()) {
        const std::string& problem = refusal.empty() ? missing : refusal;
        if (asJson) {
            // A refusal still gives a JSON reader a complete object, with the paths, located,
            // problem, warnings and files under the keys a real run uses. The status is null
            // because the library has not been called, and the two lists are empty.
            JsonWriter json;
            json.BeginObject();
            json.Key("localCfgPath").String(DisplayText(args.positional[0]));
            json.Key("remoteCfgPath").String(DisplayText(args.positional[1]));
            json.Key("status").Null();
            json.Key("statusText")
                .String(refusal.empty() ? "nothing located: no readable recorder configuration"
                                        : "refused: not the two ends of a line");
            json.Key("located").Bool(false);
            json.Key("problem").String(DisplayText(problem));
            json.Key("warnings").BeginArray().EndArray();
            json.Key("files").BeginArray().EndArray();
            json.EndObject();
            std::printf("%s\n", json.Text().c_str());
        }
        std::fprintf(stderr, "velkorn locate: %s\n", DisplayText(problem).c_str());
        // The two cases end differently: a missing recorder configuration counts as not analysed,
        // while two recordings of one station count as a failure.
        return refusal.empty() ? kExitNotAnalysed : kExitFailed;
    }
    OutputPlace place;
    std::string outFolder, stageError;
    if (!OutputPlaceOf(args, OutputPlace::BesideRecording, place, outFolder, stageError))
        return UsageError("locate", stageError);
    StagedRecordings staged;
    // Staging must come before the output paths are formed, because those are derived from the
    // staged paths. The messages and JSON path fields still show the paths as the user typed them.
    if (!staged.Stage(args.positional, place, outFolder, stageError)) {
        std::fprintf(stderr, "velkorn locate: %s\n", DisplayText(stageError).c_str());
        return kExitOutput;
    }
    // What the library reads and writes beside: the recordings, or their copies under --out.
    const std::string& local = staged.Path(0);
    const std::string& remote = staged.Path(1);

    // The .ddt lies beside the local recording (equal rates) or the remote one (different rates);
    // each recording gets its own .rpt.
    const struct {
        const char* kind;
        std::string path;
    } candidates[] = {{"ddt", DdtPath(local, remote, false)},
                      {"ddt", DdtPath(local, remote, true)},
                      {"rpt", CompanionPath(local, ".rpt")},
                      {"rpt", CompanionPath(remote, ".rpt")}};
    // Stamps from before the run, index for index with candidates. Without them a .ddt or .rpt
    // left by an earlier run would be reported as written by this one.
    FileStamp before[4];
    for (int i = 0; i < 4; ++i) before[i] = StampOf(candidates[i].path);

    VelkornFaultSummary result;
    // The summary is read below whatever the status is, for the warnings and the JSON, so it must
    // hold zeros wherever the library fills nothing in.
    std::memset(&result, 0, sizeof result);
    VelkornLocationEstimates estimates;
    const int32_t status = DoubleSideAna_Estimates(local.c_str(), remote.c_str(), &result, &estimates);

    std::vector<WrittenFile> files;
    bool located = false;
    for (int i = 0; i < 4; ++i) {
        // When both forms of the .ddt path come out the same, the second is skipped so that one
        // file is not listed twice.
        if (i == 1 && candidates[1].path == candidates[0].path) continue;
        const FileStamp after = StampOf(candidates[i].path);
        // A file counts as written when it exists now and its stamp differs from the earlier one,
        // which covers both a new file and an overwritten one.
        if (after.exists && after != before[i]) {
            files.push_back({candidates[i].kind, candidates[i].path});
            // Only indexes 0 and 1 are .ddt files. If just the two .rpt files changed, both are
            // listed as written but located stays false, and a run with status VELKORN_OK then
            // ends as "nothing located".
            if (i < 2) located = true;
        }
    }
    std::string problem;
    // A failing status takes precedence over the absent .ddt, so the reader gets the library's
    // reason and not the guess about the fault segments.
    if (status != VELKORN_OK)
        problem = StatusProblem(status);
    else if (!located)
        problem =
            "nothing located: the two fault segments have no samples in common (or the local one is slower "
            "than 500 Hz)";

    // Status 0 that located nothing is no "done".
    const std::string statusText = status == VELKORN_OK && !located ? std::string("nothing located")
                                                                    : std::string(StatusMeaning(status));
    // Also when nothing was located: the reasons may be why.
    const std::vector<std::string> warnings = OneLineWarnings(
        localEnd, remoteEnd, std::string(result.UnitName, strnlen(result.UnitName, sizeof result.UnitName)));

    if (asJson) {
        JsonWriter json;
        json.BeginObject();
        json.Key("localCfgPath").String(DisplayText(args.positional[0]));
        json.Key("remoteCfgPath").String(DisplayText(args.positional[1]));
        json.Key("status").Integer(status);
        json.Key("statusText").String(statusText);
        // Both conditions are needed: a .ddt written by a call that then returned an error does
        // not count as a location.
        json.Key("located").Bool(status == VELKORN_OK && located);
        // Reasons to doubt that the two ends' results belong to one line.
        json.Key("warnings").BeginArray();
        for (const std::string& w : warnings) json.String(w);
        json.EndArray();
        json.Key("problem");
        if (problem.empty())
            json.Null();
        else
            json.String(DisplayText(problem));
        json.Key("FaultSummary");
        WriteFaultSummaryJson(json, result);
        // The two-ended estimate, given whatever fault types the two ends classified.
        json.Key("locationEstimates");
        WriteLocationEstimatesJson(json, estimates);
        json.Key("files");
        WriteFilesJson(json, files);
        json.EndObject();
        std::printf("%s\n", json.Text().c_str());
    } else {
        std::printf("%-16s%s\n%-16s%s\n%-16s%d (%s)\n", "local", DisplayText(args.positional[0]).c_str(),
                    "remote", DisplayText(args.positional[1]).c_str(), "status", status, statusText.c_str());
        if (status == VELKORN_OK && located) {
            std::fputs(SummaryText(result).c_str(), stdout);
            // A balanced fault (ABC, ABCN) has no negative sequence and is located on the
            // superimposed positive sequence.
            const int32_t code = result.FaultTypeCode;
            // These two codes select only the wording of the method line; the result itself is
            // printed the same way for other fault types.
            const bool balanced = code == 512 || code == 1024;
            std::printf("%-16sdouble-ended (%s voltage match), km from the local station\n", "method",
                        balanced ? "superimposed positive-sequence" : "negative-sequence");
        }
        for (const WrittenFile& f : files) std::printf("%-16s%s\n", "written", DisplayText(f.path).c_str());
    }
    // Warnings go to stderr in JSON mode too, where they also stand in the object, so stdout
    // carries nothing but the JSON text.
    for (const std::string& w : warnings) std::fprintf(stderr, "velkorn locate: warning: %s\n", w.c_str());
    // The same precedence as for the problem text: an error status gives kExitFailed even if a
    // .ddt appeared, and only a good status without a .ddt gives kExitNotAnalysed.
    if (status != VELKORN_OK) {
        std::fprintf(stderr, "velkorn locate: %s\n", problem.c_str());
        return kExitFailed;
    }
    if (!located) {
        std::fprintf(stderr, "velkorn locate: %s\n", problem.c_str());
        return kExitNotAnalysed;
    }
    return kExitDone;
}
