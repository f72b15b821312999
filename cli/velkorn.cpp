// velkorn: the command-line tool. It calls the library only through its exported entry
// points, exactly as a host program does, and shows what they return to a person in UTF-8.
#include "velkorn.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/progress_receiver.h"

namespace {

// Any value outside the listed ones still gets a text, so the callers can print the result without
// a null check.
const char* StatusText(int32_t status) {
    switch (status) {
        case VELKORN_OK:
            return "analysis done";
        case VELKORN_E_OPEN:
            return "a file cannot be opened or created";
        case VELKORN_E_SHORT:
            return "a file ends early or a required line is unusable";
        case VELKORN_E_FORMAT:
            return "format or range error in the configuration or data file";
        case VELKORN_E_MEMORY:
            return "memory exhausted";
        case VELKORN_E_DDT_CREATE:
            return "the .ddt result file cannot be created";
        case VELKORN_E_FAULT_TYPE:
            return "the two ends did not find the same classified fault";
        case VELKORN_E_EXT_RANGE:
            return "a value out of range in the .ext file";
        case VELKORN_E_NO_OVERLAP:
            return "no common fault duration, or no line length";
        case VELKORN_E_FILE_TYPE:
            return "the data file type is neither ASCII nor BINARY";
        case VELKORN_E_NO_SAMPLES:
            return "no samples for the location";
        default:
            return "unknown status";
    }
}

// The code is compared as a whole, not bit by bit, so a sum such as 3 gives "?" and not two fault
// types.
const char* FaultTypeText(int32_t code) {
    switch (code) {
        case 0:
            return "none";
        case 1:
            return "A-N";
        case 2:
            return "B-N";
        case 4:
            return "C-N";
        case 8:
            return "A-B";
        case 16:
            return "B-C";
        case 32:
            return "C-A";
        case 64:
            return "A-B-N";
        case 128:
            return "B-C-N";
        case 256:
            return "C-A-N";
        case 512:
            return "A-B-C";
        case 1024:
            return "A-B-C-N";
        case 2048:
            return "not classified";
        default:
            return "?";
    }
}

// Bit 8 is A, 4 is B, 2 is C and 1 is N, so 12 gives "AB" and 9 gives "AN". Higher bits are
// ignored, and a code with none of the four gives "-".
std::string PhaseText(unsigned code) {
    std::string s;
    if (code & 8) s += 'A';
    if (code & 4) s += 'B';
    if (code & 2) s += 'C';
    if (code & 1) s += 'N';
    return s.empty() ? "-" : s;
}

// Prints the fields as they are, without a range check; the label column is 22 wide like that of
// the other lines.
void PrintTime(const char* label, const VelkornRecordTime& t) {
    std::printf("%-22s %04u-%02u-%02u %02u:%02u:%02u.%03u\n", label, t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
}

void PrintSummary(const VelkornFaultSummary& s) {
    // The name may fill the whole field without a NUL, so its length is bounded by the field's
    // size.
    const size_t nameLength = strnlen(s.UnitName, sizeof s.UnitName);
    // The temporary string from GbkToUtf8 lives until the end of this statement, which is long
    // enough for printf to read it.
    std::printf("%-22s %s\n",
                "unit:", nameLength ? GbkToUtf8(std::string_view(s.UnitName, nameLength)).c_str() : "-");
    PrintTime("trigger time:", s.TriggerTime);
    std::printf("%-22s %s (%d)\n", "fault type:", FaultTypeText(s.FaultTypeCode), s.FaultTypeCode);
    std::printf("%-22s %.3f km\n", "distance:", s.Distance);
    std::printf("%-22s %s\n", "tripped phases:", PhaseText(s.TripPhases).c_str());
    std::printf("%-22s %d ms\n", "reclose delay:", s.RecloseDelay);
    // The repeated-fault fields are printed only when this flag is set; the distance of the first
    // fault is printed whatever its type.
    if (s.RepeatedFault) {
        PrintTime("repeated fault at:", s.RepeatedFaultTime);
        std::printf("%-22s %s (%d)\n", "repeated fault type:", FaultTypeText(s.RepeatedFaultTypeCode),
                    s.RepeatedFaultTypeCode);
        std::printf("%-22s %.3f km\n", "repeated distance:", s.RepeatedDistance);
        std::printf("%-22s %s\n", "repeated trip phases:", PhaseText(s.RepeatedTripPhases).c_str());
    }
    if (s.ThirdFaultTypeCode)
        std::printf("%-22s %s (%d)\n", "third fault type:", FaultTypeText(s.ThirdFaultTypeCode),
                    s.ThirdFaultTypeCode);
}

// Receives the progress messages during the library call; wParam is printed as the position and
// lParam as the total.
void ShowProgress(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != WM_ANALYSIS_PROGRESS) return;
    // The carriage return without a newline rewrites the same line, and the trailing blanks cover
    // digits left from a longer text. The casts match the printf formats on platforms where the
    // pointer-sized types differ from long.
    std::fprintf(stderr, "\rprogress %lu/%ld   ", static_cast<unsigned long>(wParam),
                 static_cast<long>(lParam));
    // Ends the rewritten line at 100, so that later output starts on a line of its own.
    if (wParam == 100) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The stream is a parameter because requested help goes to stdout, while a wrong command line is
// answered on stderr.
void Usage(FILE* out) {
    std::fprintf(out,
                 "usage:\n"
                 "  velkorn analyse FILE.CFG [--unit N] [--flags X] [--window START:END]\n"
                 "                           [--status-search] [--append]\n"
                 "      Analyse one recording; reports are written beside it (.rpt, .txt, .xml).\n"
                 "      --unit N          analyse only unit N (1-based) of the recorder configuration\n"
                 "      --flags X         location methods: 0x10 default method, 0x1 resistance-\n"
                 "                        eliminating method, 0x11 both (default 0x10)\n"
                 "      --window S:E      average the location over samples S..E-1 of the fault segment\n"
                 "      --status-search   pick the faulted unit by its tripped switch channels\n"
                 "      --append          append to an existing .rpt instead of replacing it\n"
                 "  velkorn locate LOCAL.CFG REMOTE.CFG\n"
                 "      Double-ended fault location from the recordings of both line ends (.ddt).\n");
}

// Accepts a number only when it takes up the whole text: "12x" and an empty text fail. value may
// be overwritten even on failure.
bool ParseInt(const char* text, long& value) {
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it, so an older error has to be
    // removed first.
    errno = 0;
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8 and "10" is ten.
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

// argv holds only what follows the command word. The exit code is 0 for a finished analysis, 1
// when the library returns another status and 2 for a wrong command line.
int Analyse(int argc, char** argv) {
    const char* cfg = nullptr;
    long unit = 0, flags = 0x10, windowStart = 0, windowEnd = 0;
    int useWindow = 0, statusSearch = 0, append = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches no branch below and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--unit" && hasValue) {
            // The comma expression prints the usage and then returns 2. Unit 0 is accepted and
            // equals leaving the option out.
            if (!ParseInt(argv[++i], unit) || unit < 0) return Usage(stderr), 2;
        } else if (arg == "--flags" && hasValue) {
            if (!ParseInt(argv[++i], flags)) return Usage(stderr), 2;
        } else if (arg == "--window" && hasValue) {
            std::string w = argv[++i];
            const size_t colon = w.find(':');
            // Both sides of the colon must be numbers: "100:200" gives 100 and 200, while "100:"
            // fails on its empty second half.
            if (colon == std::string::npos || !ParseInt(w.substr(0, colon).c_str(), windowStart) ||
                !ParseInt(w.substr(colon + 1).c_str(), windowEnd))
                return Usage(stderr), 2;
            useWindow = 1;
        } else if (arg == "--status-search") {
            statusSearch = 1;
        } else if (arg == "--append") {
            append = 1;
        } else if (!arg.empty() && arg[0] != '-' && !cfg) {
            // Only the first plain argument is taken as the recording; a second one leads to the
            // usage text.
            cfg = argv[i];
        } else {
            return Usage(stderr), 2;
        }
    }
    if (!cfg) return Usage(stderr), 2;

    // Declared in this scope so that it outlives the library call that sends to its target.
    const ProgressReceiver receiver(&ShowProgress);
    // With stderr redirected to a file or pipe no target is passed, which keeps the rewritten
    // progress line out of it.
    VelkornProgressTarget progress = isatty(STDERR_FILENO) ? receiver.Target() : nullptr;
    VelkornFaultSummary summary;
    std::memset(&summary, 0, sizeof summary);
    // The window bounds are always passed along and stay 0 unless --window set them together with
    // useWindow.
    const int32_t status =
        Velkorn_UseIOFlag_MSG_RWRPT(cfg, &summary, static_cast<int32_t>(flags), static_cast<int32_t>(unit),
                                    useWindow, static_cast<int32_t>(windowStart),
                                    static_cast<int32_t>(windowEnd), nullptr, statusSearch, progress, append);
    std::printf("%-22s %d (%s)\n", "status:", status, StatusText(status));
    // The summary is printed only for a finished analysis; otherwise the status line is all that
    // appears.
    if (status == VELKORN_OK) PrintSummary(summary);
    return status == VELKORN_OK ? 0 : 1;
}

// Takes exactly two recordings, the local end first, and shows the combined result with the same
// summary lines and exit codes as Analyse. It has no options and shows no progress.
int Locate(int argc, char** argv) {
    if (argc != 2) return Usage(stderr), 2;
    VelkornFaultSummary result;
    std::memset(&result, 0, sizeof result);
    const int32_t status = DoubleSideAna(argv[0], argv[1], &result);
    std::printf("%-22s %d (%s)\n", "status:", status, StatusText(status));
    if (status == VELKORN_OK) PrintSummary(result);
    return status == VELKORN_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before argv[1] is turned into a string.
    if (argc < 2) return Usage(stderr), 2;
    const std::string command = argv[1];
    // The program name and the command word are skipped, so the handlers count their arguments
    // from 0.
    if (command == "analyse" || command == "analyze") return Analyse(argc - 2, argv + 2);
    if (command == "locate") return Locate(argc - 2, argv + 2);
    // Help that was asked for counts as success and returns 0, unlike the same text after an
    // unknown command.
    if (command == "help" || command == "--help" || command == "-h") return Usage(stdout), 0;
    Usage(stderr);
    return 2;
}
