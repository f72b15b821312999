// velkorn analyse: one recording, read by a person or a script.
#include <cstdio>

#include "analysis_json.h"
#include "analysis_options.h"
#include "commands.h"
#include "request_check.h"
#include "result_text.h"
#include "staged_recordings.h"
#include "terminal_progress.h"
#include "text_encoding.h"

// Everything that can be refused from the arguments and the recording is refused before staging,
// so a usage error up to there runs no analysis. Later failures still print what was found on
// stdout, with the reason on stderr and in the exit code.
int AnalyseCommand(int argc, char** argv) {
    const ParsedArgs args = ParseArgs(argc, argv,
                                      {VELKORN_ANALYSIS_OPTION_SPECS,
                                       {"--report", false},
                                       {"--json", false},
                                       {"--quiet", false},
                                       {"--out", true}});
    if (!args.error.empty()) return UsageError("analyse", args.error);
    if (args.positional.size() != 1) return UsageError("analyse", "give exactly one recording (REC.CFG)");
    AnalysisOptions options;
    std::string error;
    if (!ReadAnalysisOptions(args, options, error)) return UsageError("analyse", error);
    OutputPlace place;
    std::string outFolder;
    if (!OutputPlaceOf(args, OutputPlace::BesideRecording, place, outFolder, error))
        return UsageError("analyse", error);
    const std::string& cfg = args.positional.front();
    RecordingFrame frame;
    // The frame is kept for the second window check, which has to wait until the analysis has told
    // where the fault lies.
    if (!CheckRequestAgainstRecording(cfg, options, frame, error)) return UsageError("analyse", error);
    StagedRecordings staged;
    if (!staged.Stage({cfg}, place, outFolder, error)) {
        std::fprintf(stderr, "velkorn analyse: %s\n", DisplayText(error).c_str());
        return kExitOutput;
    }

    TerminalProgress progress(DisplayText(cfg), !args.Has("--quiet"));
    AnalysisResult result = RunAnalysis(staged.Path(0), options, progress.Target());
    // Puts the paths in the message back to those the user gave, before anything prints it.
    result.problem = staged.AsGiven(result.problem);
    progress.Finish();
    // A reference into result, so result has to stay alive and unmoved while the output is
    // written.
    const AnalysisFindings& findings = result.findings;
    // A window that holds none of the fault gives a distance of something else: no answer.
    if (result.analysed && !CheckWindowAgainstFault(options, frame, findings.story, error))
        return UsageError("analyse", error + "; the reports written hold that analysis");

    // --json takes precedence: given with --report, the report is passed on to the JSON writer.
    // --report alone falls through to the plain text when nothing was analysed.
    if (args.Has("--json")) {
        JsonWriter json;
        WriteAnalysisJson(json, result, findings, cfg, args.Has("--report"));
        std::printf("%s\n", json.Text().c_str());
    } else if (args.Has("--report") && result.analysed) {
        std::fputs(GbkToUtf8(result.reportGbk).c_str(), stdout);
    } else {
        // The recording as given; the files written say where its staged copy lies.
        AnalysisResult shown = result;
        shown.cfgPath = cfg;
        std::fputs(AnalysisText(shown, findings).c_str(), stdout);
    }
    // A failed call is reported ahead of a recording that was merely not analysed, as the two have
    // different exit codes.
    if (result.status != VELKORN_OK) {
        std::fprintf(stderr, "velkorn analyse: %s: %s\n", DisplayText(cfg).c_str(), result.problem.c_str());
        return kExitFailed;
    }
    if (!result.analysed) {
        std::fprintf(stderr, "velkorn analyse: %s\n", DisplayText(result.problem).c_str());
        return kExitNotAnalysed;
    }
    return kExitDone;
}
