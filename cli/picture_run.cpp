/*
 * Takes one recording from the command line to a finished fault picture and phasor picture,
 * gathered in a PictureRun. Arguments are checked before anything is staged; the analysis and the
 * later waveform read both use the staged path, while messages and the result carry the path as
 * given. The phasor cycles are chosen between those two steps because their start times are an
 * input of the waveform read. A failing step ends the run with an exit code, and writing the
 * rendered text is left to the caller through WriteOutputFile.
 */
#include "picture_run.h"

#include <cstdio>
#include <fstream>

#include "analysis_options.h"
#include "request_check.h"
#include "staged_recordings.h"
#include "terminal_progress.h"
#include "text_encoding.h"

int RunPicture(const char* command, int argc, char** argv, PictureRun& run, std::string& outPath) {
    const ParsedArgs args = ParseArgs(argc, argv,
                                      {{"-o", true},
                                       {"--output", true},
                                       {"--unit", true},
                                       {"--flags", true},
                                       {"--quiet", false},
                                       {"--encoding", true},
                                       {"--out", true},
                                       {"--from", true},
                                       {"--to", true},
                                       {"--whole", false},
                                       {"--channels", true}});
    if (!args.error.empty()) return UsageError(command, args.error);
    if (args.positional.size() != 1) return UsageError(command, "give exactly one recording (REC.CFG)");
    // -o wins when both spellings are given; a missing option and an empty name both end as empty
    // text and are refused below.
    outPath = args.Value("-o").value_or(args.Value("--output").value_or(""));
    if (outPath.empty()) return UsageError(command, "give the output file with -o FILE");
    AnalysisOptions options;
    std::string error;
    if (!ReadAnalysisOptions(args, options, error)) return UsageError(command, error);
    if (!ReadPictureOptions(args, run.options, error)) return UsageError(command, error);
    // The picture draws each location method's distance over the fault.
    options.locationCurves = true;
    // The library's reports go under --out, or to a private folder removed on return: nothing is
    // written beside the recording.
    OutputPlace place;
    std::string outFolder;
    if (!OutputPlaceOf(args, OutputPlace::PrivateFolder, place, outFolder, error))
        return UsageError(command, error);
    const std::string& cfg = args.positional.front();
    // A unit the recorder configuration does not have draws nothing real.
    RecordingFrame frame;
    if (!CheckRequestAgainstRecording(cfg, options, frame, error)) return UsageError(command, error);
    // Declared outside the analysis block because ReadRecordingData needs the staged path again
    // after the analysis.
    StagedRecordings staged;
    if (!staged.Stage({cfg}, place, outFolder, error)) {
        std::fprintf(stderr, "velkorn %s: %s\n", command, DisplayText(error).c_str());
        return kExitOutput;
    }

    {
        // The block destroys progress as soon as the analysis returns, before any message below
        // goes to stderr.
        TerminalProgress progress(DisplayText(cfg), !args.Has("--quiet"));
        run.result = RunAnalysis(staged.Path(0), options);
    }
    run.result.problem = staged.AsGiven(run.result.problem);
    // The page names the recording as given, not a staged copy.
    run.result.cfgPath = cfg;
    // The private folder is gone once this function returns, so the caller must not be handed
    // names of files in it.
    if (place == OutputPlace::PrivateFolder) run.result.files.clear();
    if (run.result.status != VELKORN_OK) {
        std::fprintf(stderr, "velkorn %s: %s: %s\n", command, DisplayText(cfg).c_str(),
                     run.result.problem.c_str());
        return kExitFailed;
    }
    // VELKORN_OK alone does not mean that there are findings: a run can end with that status and
    // nothing analysed, which has its own exit code.
    if (!run.result.analysed) {
        std::fprintf(stderr, "velkorn %s: %s\n", command, DisplayText(run.result.problem).c_str());
        return kExitNotAnalysed;
    }
    run.findings = run.result.findings;
    Waveform waveform;
    const std::vector<PhasorCycle> cycles = PhasorCycles(run.result, run.findings);
    std::vector<double> cycleStarts;
    // Keeps the order of cycles, which BuildPhasorPicture relies on when it is given the waveform
    // and the same cycles.
    for (const PhasorCycle& c : cycles) cycleStarts.push_back(c.startMs);
    // The staged copy: it holds what the analysis read (a channel model written under --out too).
    if (!ReadRecordingData(staged.Path(0), waveform, run.units, error, cycleStarts)) {
        std::fprintf(stderr, "velkorn %s: %s\n", command, DisplayText(staged.AsGiven(error)).c_str());
        return kExitFailed;
    }
    const int drawn =
        BuildFaultPicture(run.result, run.findings, waveform, run.units, run.options, run.picture, error);
    // A usage problem found only while building the picture is reported like a bad argument; other
    // failures name the recording and pass their code on.
    if (drawn == kExitUsage) return UsageError(command, error);
    if (drawn != kExitDone) {
        std::fprintf(stderr, "velkorn %s: %s: %s\n", command, DisplayText(cfg).c_str(), error.c_str());
        return drawn;
    }
    // Without a faulted unit or a cycle the phasors stay empty, and the run still succeeds.
    if (const UnitChannels* unit = FaultedUnit(run.result, run.units); unit && !cycles.empty())
        run.phasors = BuildPhasorPicture(waveform, *unit, cycles);
    return kExitDone;
}

bool WriteOutputFile(const char* command, const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write error, such as a full disk, shows in the stream
    // state only afterwards. A failed open sets that state too, so one test covers open, write and
    // close.
    out.close();
    if (!out) {
        std::fprintf(stderr, "velkorn %s: cannot write %s\n", command, DisplayText(path).c_str());
        return false;
    }
    return true;
}
