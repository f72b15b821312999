// The tool's help, one text per subcommand.
#include <cstring>

#include "commands.h"

#ifndef VELKORN_VERSION
// Used when the build defines no version. A build that does must pass a quoted string, because
// VersionText joins it to another literal at compile time; a bare number would not compile there.
#define VELKORN_VERSION "0"
#endif

namespace {

// The text for a missing command name. Adjacent literals join into one string, so each line needs
// its own \n or it runs into the next. A new command needs a row here, a text of its own below and
// a branch in HelpText, since nothing links the three. The exit codes are the general reading; a
// command's own text narrows them, as batch does by counting an unconfigured recording under 1
// instead of 3.
const char kToolHelp[] =
    "usage: velkorn COMMAND [ARGS]\n"
    "\n"
    "Fault analysis of COMTRADE disturbance recordings.\n"
    "\n"
    "  analyse REC.CFG          analyse one recording (reports written beside it, or under\n"
    "                           --out DIR)\n"
    "  locate LOCAL.CFG REMOTE.CFG\n"
    "                           double-ended fault location from both ends of a line\n"
    "  batch DIR...             analyse every recording under folders, in parallel\n"
    "  plot REC.CFG -o F.svg    picture of the faulted unit's voltages and currents\n"
    "  html REC.CFG -o F.html   one self-contained page: picture, events, RMS values, report\n"
    "  configure REC.CFG --line NAME --length KM --z1 R,X --z0 R,X\n"
    "                           write a recorder configuration (REC.dmf) for a recording\n"
    "                           that has none\n"
    "\n"
    "  velkorn COMMAND --help   help of one command\n"
    "  velkorn --version        version\n"
    "\n"
    "Exit codes: 0 done; 1 the analysis failed (batch: a recording was not analysed);\n"
    "2 command line not understood; 3 nothing analysed (no readable recorder configuration);\n"
    "4 an output file of the tool could not be written.\n"
    "\n"
    "Where files go: analyse, locate and batch write the library's reports beside each\n"
    "recording, or under --out DIR; plot and html never write beside the recording (their\n"
    "analysis runs on a temporary copy, or under --out DIR); configure writes REC.dmf beside\n"
    "the recording, or FILE (-o), or DIR/REC.dmf (--out).\n";

// The --flags values are bits that add up: 0x10 and 0x1 choose methods, 0x11 is both, and 0x110 is
// method A with the estimates' section. 0x100 alone chooses no method and so falls under the
// refusals of exit code 2. The --window end is exclusive: 10:20 averages the ten samples 10 to 19,
// and 10:10 is empty. Keep the refusals listed at the end in step with the options above them, as
// they are the only place that states these limits to the user.
const char kAnalyseHelp[] =
    "usage: velkorn analyse REC.CFG [options]\n"
    "\n"
    "Analyses one recording (REC.CFG + REC.dat, with REC.inf, REC.ext or the grid's channel\n"
    "model REC.dmf beside it, tried in that order), writes REC.rpt, REC.txt and REC.xml beside\n"
    "it and prints what was found, in UTF-8.\n"
    "\n"
    "  --out DIR         write the reports under DIR instead of beside the recording (its\n"
    "                    files are linked or copied into DIR and analysed there; the\n"
    "                    recording's folder is only read)\n"
    "  --unit N          analyse only unit N (1-based) of the recorder configuration\n"
    "  --flags X         location methods: 0x10 method A (default), 0x1 method B, 0x11 both;\n"
    "                    + 0x100 the location estimates' section in the report\n"
    "  --window S:E      average the location over samples S..E-1 of the fault segment\n"
    "  --status-search   pick the faulted unit by its tripped switch channels\n"
    "  --append          append to an existing REC.rpt instead of replacing it\n"
    "                    (--status-search and --append use an export without the brief record:\n"
    "                    start, end, range and reclosure come from the report only)\n"
    "  --report          print the whole text report (UTF-8) instead of the summary\n"
    "  --json            print one JSON object: status, both records, events, files\n"
    "  --encoding NAME   the .CFG's text: auto (default: as its bytes show), gbk, utf-8,\n"
    "                    cp1251, latin1\n"
    "  --quiet           no progress on stderr\n"
    "\n"
    "Exit codes: 0 analysed; 1 the library returned a failing status; 2 command line not\n"
    "understood, or refused: --flags without a method bit, a --window that is empty, beyond\n"
    "the samples or holds none of the fault, a --unit the configuration does not have;\n"
    "3 no readable recorder configuration beside REC.CFG (nothing analysed).\n";

// The side the .ddt file is written to depends on the sampling rates of the two fault segments,
// the choice that DdtPath in file_names.cpp takes as besideRemote. With --out D, recordings in a/x
// and a/y have the common folder a, so their files go under D/x and D/y; this keeps two recordings
// of the same name apart. Exit code 3 here also covers two recordings without common samples, not
// only a missing configuration.
const char kLocateHelp[] =
    "usage: velkorn locate LOCAL.CFG REMOTE.CFG [--out DIR] [--json] [--quiet] [--encoding NAME]\n"
    "\n"
    "Double-ended fault location: analyses both recordings of one line fault and locates it\n"
    "from the local end. Writes LOCAL+REMOTE.ddt (beside the local recording when both\n"
    "fault segments have the same sampling rate, beside the remote one otherwise) and each\n"
    "recording's .rpt.\n"
    "\n"
    "  --out DIR         write the .ddt and the .rpt files under DIR instead (recordings in\n"
    "                    different folders each under the sub-folder its folder has below\n"
    "                    the folder common to both); the recordings' folders are only read\n"
    "  --json            print one JSON object: status, the local summary with the\n"
    "                    double-ended distance, the files written\n"
    "\n"
    "Refuses the same recording twice and two recordings of one station (same station,\n"
    "recorder and start time); warns when the two ends cannot be of one line.\n"
    "\n"
    "Exit codes: 0 located; 1 failing status or refused; 2 command line not understood;\n"
    "3 nothing located (no common samples, or an end without recorder configuration).\n";

// Rows and summary are kept on different streams: when rows take stdout the summary moves to
// stderr, so a program reading the rows from a pipe does not meet summary lines among them. Row
// order is stated as path order whatever the number of jobs, which lets two runs be compared line
// by line. The JSON Lines rows are described by reference to 'analyse --json', so a change to that
// object changes this output too.
const char kBatchHelp[] =
    "usage: velkorn batch DIR... [--jobs N] [--csv FILE | --jsonl FILE] [--out DIR] [options]\n"
    "\n"
    "Analyses every recording (.CFG or .cff, any letter case) under the folders, in parallel,\n"
    "and writes one row per recording in path order, whatever --jobs. Damaged or unconfigured\n"
    "recordings are reported and skipped.\n"
    "\n"
    "  --jobs N          analyses at a time (default: the number of processors)\n"
    "  --csv FILE        rows as CSV (default: CSV on stdout)\n"
    "  --jsonl FILE      rows as JSON Lines, each the object of 'velkorn analyse --json'\n"
    "                    ('-' for stdout)\n"
    "  --out DIR         write the reports into DIR, in a tree mirroring the input, instead\n"
    "                    of beside the recordings (for read-only archives)\n"
    "  --flags X         location methods, as for analyse\n"
    "  --encoding NAME   the .CFG's text: auto (default: as its bytes show), gbk, utf-8,\n"
    "                    cp1251, latin1\n"
    "  --quiet           no progress bar and no summary\n"
    "\n"
    "A progress bar is shown on stderr when it is a terminal. The summary (recordings read,\n"
    "faults by type, failures by status) goes to stdout when the rows go to a file, to\n"
    "stderr when they go to stdout.\n"
    "\n"
    "Exit codes: 0 every recording analysed; 1 at least one recording failed or had no\n"
    "readable recorder configuration; 2 command line not understood; 4 the rows could not\n"
    "be written.\n";

// Several numbers here repeat values kept in fault_picture.h and must be changed by hand with
// them: 16 samples a cycle is kSparseSamplesPerCycle, 24 lanes is kMaxStatusLanes, and the two and
// three cycles are the margins of FaultSequenceWindow. At 50 Hz a cycle is 20 ms, so a first fault
// start at 0 ms and a last event at 60 ms give a window from -40 to 120 ms, cut to what the
// recording holds. The --from and --to values are on that same axis and can be negative.
const char kPlotHelp[] =
    "usage: velkorn plot REC.CFG -o FILE.svg [--out DIR] [--flags X] [--unit N] [--encoding NAME]\n"
    "                    [--from MS] [--to MS] [--whole] [--channels NAME,...]\n"
    "\n"
    "Analyses the recording and draws the faulted unit's bus voltages and line currents\n"
    "(primary values, one unit per quantity) over the whole fault sequence: from two cycles\n"
    "before the first fault start to three cycles after the last event (a reclosure onto\n"
    "the fault and the final trip included). One panel per quantity, named above it; the\n"
    "distance of each location method over each fault (the points it averages shaded,\n"
    "between the relay and the far bus); the status channels that change as lanes of steps\n"
    "(at most 24: those that gave an event first); marks at the fault starts and ends,\n"
    "trips, breaker operations and reclosures; samples of a segment recorded at fewer than\n"
    "16 a cycle drawn as dots; a caption with station, unit, fault type and distance, and\n"
    "notes (events outside the window, a bus voltage an order of magnitude from what its\n"
    "transformer gives). Plain SVG. Nothing is written beside the recording: the analysis\n"
    "runs on a copy in a temporary folder, removed afterwards.\n"
    "\n"
    "  --out DIR            keep the analysis's reports (REC.rpt, REC.txt, REC.xml) under DIR\n"
    "  --from MS, --to MS   the window, ms after the recording's time zero (either alone:\n"
    "                       the other end as by default)\n"
    "  --whole              the whole recording\n"
    "  --channels NAMES     these channels (names as in the .CFG, any letter case, or analog\n"
    "                       channel numbers), in this order, instead of the unit's\n"
    "\n"
    "Exit codes: 0 drawn; 1 failing status or nothing to draw; 2 command line not\n"
    "understood, a window outside the recording, a channel it does not hold, a unit its\n"
    "configuration does not have or flags without a location method; 3 no readable\n"
    "recorder configuration; 4 FILE.svg could not be written.\n";

// Leans on the plot text for the window and channel options and for the exit codes, so an edit
// there must still hold for html. HtmlCommand passes on whatever code RunPicture returns and adds
// one outcome of its own, kExitOutput when the page cannot be written.
const char kHtmlHelp[] =
    "usage: velkorn html REC.CFG -o FILE.html [--out DIR] [--flags X] [--unit N] [--encoding NAME]\n"
    "                    [--from MS] [--to MS] [--whole] [--channels NAME,...]\n"
    "\n"
    "Analyses the recording and writes one self-contained page (no network): the picture\n"
    "of 'velkorn plot' (the same options), the events as a table, the phasors before, in\n"
    "and after the fault referred to the pre-fault Ua with their sequence components, the\n"
    "distance drawn on the line from the local bus and the text report in UTF-8. A small\n"
    "inline script zooms (wheel, buttons) and pans (drag) the time axis and places two\n"
    "cursors (click, shift-click) with the time between them and every channel's value at\n"
    "each; without it the page reads the same. Nothing is written beside the recording, as\n"
    "for plot.\n"
    "\n"
    "  --out DIR         keep the analysis's reports under DIR\n"
    "\n"
    "Exit codes: as for plot.\n";

// The usage line carries the rules between options: the line's name, length, z1 and z0 stand
// without brackets and are required, while -o and --out are alternatives. The impedances and the
// capacitance are per km, not totals for the line, so a 50 km line with 20 ohms of reactance takes
// 0.4 as its X. Exit code 4 includes a file that already exists, which is why --force is named
// beside it.
const char kConfigureHelp[] =
    "usage: velkorn configure REC.CFG --line NAME --length KM --z1 R,X --z0 R,X [--c1 C]\n"
    "                         [--channels ia=N,ib=N,ic=N,ua=N,ub=N,uc=N] [-o FILE | --out DIR]\n"
    "                         [--force]\n"
    "                         [--encoding NAME]\n"
    "\n"
    "Writes a recorder configuration for a recording that came without one: the grid's\n"
    "channel model REC.dmf beside the recording (or FILE), describing one line with its\n"
    "phase currents, its bus's phase voltages and its constants. 'velkorn analyse' then reads\n"
    "it. Without --channels the channels are proposed from the .CFG's phase, circuit, unit and\n"
    "name fields (A/B/C, R/S/T, L1/L2/L3, red/yellow/blue; names such as IA, ILA, IL1, Ua, VA;\n"
    "unit A or kA for currents, V or kV for voltages) and printed: check them. The ratios are\n"
    "the .CFG's primary and secondary ratings (1/1 where it has none). Every status channel\n"
    "becomes a contact of the line; the names decide trips and reclosure.\n"
    "\n"
    "  --line NAME       the line's name\n"
    "  --length KM       its length in km\n"
    "  --z1 R,X          positive-sequence resistance and reactance, primary ohms per km\n"
    "  --z0 R,X          zero-sequence resistance and reactance, primary ohms per km\n"
    "  --c1 C            positive-sequence capacitance, uF per km (default 0)\n"
    "  --channels ...    the .CFG's analog channel numbers of the six quantities\n"
    "  -o FILE           write FILE instead of REC.dmf\n"
    "  --out DIR         write DIR/REC.dmf, where 'velkorn analyse REC.CFG --out DIR' reads it\n"
    "                    (for a recording in a read-only archive)\n"
    "  --force           replace an existing file\n"
    "  --encoding NAME   the .CFG's text: auto (default), gbk, utf-8, cp1251, latin1\n"
    "\n"
    "Exit codes: 0 written; 1 the recording cannot be read or its channels not mapped;\n"
    "2 command line not understood; 4 the file exists (without --force) or cannot be written.\n";

}  // namespace

// Returns a pointer to static text, which the caller must not free, or null for a name it does not
// know; test for null before printing. Names are matched exactly, so "Plot" is unknown.
const char* HelpText(const char* command) {
    // Must come first, since strcmp may not be given a null pointer. Both null and "" lead to the
    // general help.
    if (!command || !*command) return kToolHelp;
    // strcmp returns 0 on a match, hence the negations. Both spellings of the command share one
    // text.
    if (!std::strcmp(command, "analyse") || !std::strcmp(command, "analyze")) return kAnalyseHelp;
    if (!std::strcmp(command, "locate")) return kLocateHelp;
    if (!std::strcmp(command, "batch")) return kBatchHelp;
    if (!std::strcmp(command, "plot")) return kPlotHelp;
    if (!std::strcmp(command, "html")) return kHtmlHelp;
    if (!std::strcmp(command, "configure")) return kConfigureHelp;
    // Null rather than the general help, so that the caller can tell a mistyped command from a
    // request without one.
    return nullptr;
}

// Joined at compile time, so the result is static; with the fallback above it reads "velkorn 0".
const char* VersionText() { return "velkorn " VELKORN_VERSION; }
