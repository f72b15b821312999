// velkorn plot end to end: the window covers the whole fault sequence (a reclosure onto the
// fault and the final trip included) or what --from, --to, --whole ask for, the marks sit at the
// record's fault start and end, every panel is one of the faulted unit's quantities in primary
// values with one unit per quantity, contacts are drawn as lanes of steps where they change,
// sparse sampling segments as their samples, and the file is plain SVG (read by an XML parser and
// an SVG renderer on POSIX: posix/plot_render_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "sim/recording.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

double Attribute(const std::string& element, const std::string& name) {
    const std::regex re(name + "=\"([-0-9.]+)\"");
    std::smatch m;
    if (!std::regex_search(element, m, re)) return -1e300;
    return std::stod(m[1]);
}

// The element <line class="mark CLS" ...>.
std::string Mark(const std::string& svg, const std::string& cls) {
    const size_t at = svg.find("<line class=\"mark " + cls + "\"");
    if (at == std::string::npos) return {};
    return svg.substr(at, svg.find("/>", at) - at);
}

struct Plotted {
    VelkornBriefRecord brief;
    std::string svg;
};

Plotted PlotBoth(const std::string& folder, const std::string& base, const std::vector<std::string>& exts,
                 const std::string& options = "") {
    Plotted p;
    TempDir library, tool;
    for (const std::string& ext : exts) {
        library.copyIn(folder + "/" + base + ext, base + ext);
        tool.copyIn(folder + "/" + base + ext, base + ext);
    }
    VelkornFaultSummary summary;
    std::memset(&p.brief, 0, sizeof p.brief);
    EXPECT_EQ(AnalysisCOMTRADE_XML(library.file(base + ".CFG").c_str(), &summary, VELKORN_FLAG_METHOD_A, 0, 0,
                                   0, 0, &p.brief, nullptr),
              0);
    const CliRun run = RunVelkorn("plot " + ShellQuote(tool.file(base + ".CFG")) + " -o " +
                                  ShellQuote(tool.file("p.svg")) + " " + options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    p.svg = ReadFileBytes(tool.file("p.svg"));
    return p;
}

// The mark elements of one class, in file order.
std::vector<std::string> Marks(const std::string& svg, const std::string& cls) {
    std::vector<std::string> found;
    for (size_t at = svg.find("<line class=\"mark " + cls + "\""); at != std::string::npos;
         at = svg.find("<line class=\"mark " + cls + "\"", at + 1))
        found.push_back(svg.substr(at, svg.find("/>", at) - at));
    return found;
}

// The time at an x of the picture.
double TimeAt(const std::string& svg, double x) {
    const double t0 = Attribute(svg, "data-t0-ms"), t1 = Attribute(svg, "data-t1-ms");
    const double left = Attribute(svg, "data-plot-left"), right = Attribute(svg, "data-plot-right");
    return t0 + (x - left) / (right - left) * (t1 - t0);
}

// The marks of the record's fault start and end sit at its times, and the window runs from two
// cycles (50 Hz) before the start to three after the last event, within the recording.
void ExpectMarksAtTheRecordTimes(const Plotted& p, double lastEventMs) {
    const double t0 = Attribute(p.svg, "data-t0-ms"), t1 = Attribute(p.svg, "data-t1-ms");
    ASSERT_GT(t1, t0);
    const double start = p.brief.RET, end = p.brief.RET + p.brief.Duration;
    EXPECT_NEAR(t0, std::max(0.0, start - 40), 0.006);
    EXPECT_NEAR(t1, lastEventMs + 60, 0.006);
    const struct {
        const char* cls;
        double time;
    } marks[] = {{"fault-start", start}, {"fault-end", end}};
    for (const auto& m : marks) {
        const std::string element = Mark(p.svg, m.cls);
        ASSERT_FALSE(element.empty()) << m.cls;
        EXPECT_NEAR(Attribute(element, "data-time-ms"), m.time, 0.006) << m.cls;
        EXPECT_NEAR(TimeAt(p.svg, Attribute(element, "x1")), m.time, 0.01) << m.cls;
    }
}

// The labels of the panels, in order.
std::string PanelLabels(const std::string& svg) {
    const std::regex panel("class=\"panel-label\" font-weight=\"bold\">([^<]+)</text>");
    std::string labels;
    for (std::sregex_iterator it(svg.begin(), svg.end(), panel), end; it != end; ++it)
        labels += (*it)[1].str() + "; ";
    return labels;
}

// The times at which a lane's steps change, read from its polyline.
std::vector<double> LaneSteps(const std::string& svg, const std::string& label) {
    std::vector<double> steps;
    const size_t at = svg.find("<g class=\"lane\" data-label=\"" + label + "\"");
    if (at == std::string::npos) return steps;
    const size_t points = svg.find("points=\"", svg.find("class=\"steps\"", at)) + 8;
    const std::string list = svg.substr(points, svg.find('"', points) - points);
    const std::regex point("([-0-9.]+),([-0-9.]+)");
    double lastX = -1, lastY = -1;
    for (std::sregex_iterator it(list.begin(), list.end(), point), end; it != end; ++it) {
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        if (lastX == x && lastY != y) steps.push_back(TimeAt(svg, x));
        lastX = x;
        lastY = y;
    }
    return steps;
}

// The peak label of a panel (first right-aligned text of its group).
double PanelPeak(const std::string& svg, const std::string& label) {
    const size_t at = svg.find("<g class=\"panel\" data-label=\"" + label + "\"");
    if (at == std::string::npos) return -1;
    const size_t text = svg.find("text-anchor=\"end\">", at);
    return std::stod(svg.substr(text + 18));
}

}  // namespace

TEST(PlotCommand, ShippedRecordingMarksSitAtTheRecordsFaultStartAndEnd) {
    const Plotted p = PlotBoth(kSamples + "/line_an_fault", "LINE_AN", {".CFG", ".dat", ".inf"});
    const std::vector<std::string> ends = Marks(p.svg, "breaker");
    ASSERT_FALSE(ends.empty());
    ExpectMarksAtTheRecordTimes(p, Attribute(ends.back(), "data-time-ms"));
    // The faulted unit's four bus voltages and four line currents, in that order, each labelled
    // horizontally with its unit: kA for every current (none in A beside them).
    EXPECT_EQ(PanelLabels(p.svg),
              "UA (kV); UB (kV); UC (kV); 3U0 (kV); L1_IA (kA); L1_IB (kA); L1_IC (kA); L1_3I0 (kA); ");
    EXPECT_EQ(p.svg.find("rotate("), std::string::npos);
    // Primary values: 220 kV phase voltage peak before the fault is about 180 kV.
    EXPECT_NEAR(PanelPeak(p.svg, "UB"), 220.0 / std::sqrt(3.0) * std::sqrt(2.0), 15.0);
    EXPECT_NE(p.svg.find("SUBSTATION_A · L1 · A-N · 37.465 km (method A, inside the line)"),
              std::string::npos);
    EXPECT_EQ(p.svg.find("may be wrong"), std::string::npos);
    EXPECT_EQ(p.svg.find("<script"), std::string::npos);
}

// A reclosure onto a permanent fault: the window holds the whole sequence up to the final trip,
// and the contacts' lanes step where the synthesiser switched them.
TEST(PlotCommand, WindowCoversTheReclosureOntoAPermanentFaultAndTheFinalTrip) {
    namespace vs = velkorn::sim;
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.fault.distanceKm = 25;
    s.fault.permanent = true;
    s.timing.reclose = true;
    TempDir source;
    const vs::RecordingTruth truth = vs::WriteRecording(s, source.path(), "SIM");
    ASSERT_GT(truth.times.secondClear, truth.times.reclose);
    const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"});
    const double t1 = Attribute(p.svg, "data-t1-ms");
    const double finalClearMs = truth.times.secondClear * 1000;
    EXPECT_GE(t1, finalClearMs + 40);
    EXPECT_EQ(p.svg.find("outside the window"), std::string::npos);
    const std::vector<std::string> reclosures = Marks(p.svg, "reclosure");
    ASSERT_EQ(reclosures.size(), 1u);
    EXPECT_NEAR(Attribute(reclosures[0], "data-time-ms"), truth.times.recloseCommand * 1000, 1.0);
    EXPECT_EQ(Marks(p.svg, "repeated").size(), 1u);
    EXPECT_EQ(Marks(p.svg, "fault-end").size(), 2u);
    // The reclose command contact: a 100 ms pulse from the command on; the three-pole trip
    // contact after the reclosure onto the fault.
    const std::vector<double> reclose = LaneSteps(p.svg, "L1_RECLOSE");
    ASSERT_EQ(reclose.size(), 2u);
    EXPECT_NEAR(reclose[0], truth.times.recloseCommand * 1000, 0.6);
    EXPECT_NEAR(reclose[1] - reclose[0], 100.0, 1.0);
    const std::vector<double> trip = LaneSteps(p.svg, "L1_TRIP_ABC");
    ASSERT_FALSE(trip.empty());
    EXPECT_NEAR(trip[0], truth.times.secondTrip * 1000, 0.6);
}

// The location methods' distances over each fault of a reclosure onto a permanent fault: each
// method's group, read back through its y scale, lies on the fault's distance over the points it
// averages (shaded inside the fault), and each fault's bar gives that distance.
TEST(PlotCommand, EachLocationMethodsDistanceIsDrawnOverEachFault) {
    namespace vs = velkorn::sim;
    vs::SimSetup s;
    s.fault.type = vs::FaultType::BC;
    s.fault.distanceKm = 35;
    s.fault.resistanceOhm = 5;
    s.fault.permanent = true;
    s.timing.reclose = true;
    TempDir source;
    vs::WriteRecording(s, source.path(), "SIM");
    const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"}, "--flags 0x11");
    const double lengthKm = s.system.line.lengthKm;
    const std::vector<std::string> starts = {Mark(p.svg, "fault-start"), Mark(p.svg, "repeated")};
    const std::vector<std::string> ends = Marks(p.svg, "fault-end");
    ASSERT_EQ(ends.size(), 2u);
    for (const char* method : {"A", "B"}) {
        const size_t at =
            p.svg.find("<g class=\"panel distance\" data-method=\"" + std::string(method) + "\"");
        ASSERT_NE(at, std::string::npos) << method;
        const std::string group = p.svg.substr(at, p.svg.find("</g>", at) - at);
        const double zeroY = Attribute(group, "data-zero-y"), perPx = Attribute(group, "data-per-px");
        EXPECT_NE(group.find("data-unit=\"km\""), std::string::npos);
        // Each fault's averaged span and bar.
        std::vector<std::pair<double, double>> spans;
        for (size_t bar = group.find("class=\"time-span averaged\""); bar != std::string::npos;
             bar = group.find("class=\"time-span averaged\"", bar + 1)) {
            const std::string element = group.substr(bar, group.find("/>", bar) - bar);
            const double x = Attribute(element, "x"), w = Attribute(element, "width");
            spans.push_back({TimeAt(p.svg, x), TimeAt(p.svg, x + w)});
            EXPECT_NEAR(Attribute(element, "data-km"), 35.0, 0.02 * lengthKm) << method;
            EXPECT_NEAR((zeroY - (Attribute(element, "y") + 1.5)) * perPx, Attribute(element, "data-km"),
                        0.05)
                << "the bar at its distance";
        }
        ASSERT_EQ(spans.size(), 2u) << method;
        for (size_t f = 0; f < 2; ++f) {
            EXPECT_GT(spans[f].first, Attribute(starts[f], "data-time-ms")) << method << " fault " << f + 1;
            EXPECT_LT(spans[f].second, Attribute(ends[f], "data-time-ms") + 20.0)
                << method << " fault " << f + 1;
        }
        // The points drawn inside the averaged spans lie on the fault.
        int inside = 0, near = 0;
        for (size_t line = group.find("<polyline class=\"trace\""); line != std::string::npos;
             line = group.find("<polyline class=\"trace\"", line + 1)) {
            const char* c = group.c_str() + group.find("points=\"", line) + 8;
            while (*c && *c != '"') {
                char* next = nullptr;
                const double x = std::strtod(c, &next);
                const double y = std::strtod(next + 1, &next);
                for (c = next; *c == ' '; ++c) {
                }
                const double t = TimeAt(p.svg, x);
                for (const auto& span : spans)
                    if (t >= span.first && t <= span.second) {
                        ++inside;
                        near += std::fabs((zeroY - y) * perPx - 35.0) < 0.02 * lengthKm;
                    }
            }
        }
        EXPECT_GT(inside, 10) << method;
        EXPECT_EQ(near, inside) << method;
    }
    EXPECT_NE(p.svg.find("fault distance (km) over the fault by method A: "), std::string::npos);
}

TEST(PlotCommand, WindowAndChannelsAsAsked) {
    TempDir source;
    ASSERT_TRUE(Synthesise(source.path(), "SIM", "--fault=CA --fault.km=70 --trip=three"));
    const struct {
        const char* options;
        double t0, t1;  // -1: the recording's first or last sample, -2: the default window's
        const char* labels;
    } cases[] = {{"--from 50 --to 180", 50, 180, nullptr},
                 {"--from=120.5", 120.5, -2, nullptr},
                 {"--to 90", -2, 90, nullptr},
                 {"--whole", -1, -1, nullptr},
                 {"--from -500 --to 1e6", -1, -1, nullptr},
                 {"--channels UB,l1_ia", 0, 0, "UB (kV); L1_IA (kA); "}};
    const double last =
        Attribute(PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"}, "--whole").svg, "data-t1-ms");
    const std::string byDefault = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"}).svg;
    const double defaultT0 = Attribute(byDefault, "data-t0-ms"),
                 defaultT1 = Attribute(byDefault, "data-t1-ms");
    ASSERT_GT(last, defaultT1);
    ASSERT_GT(defaultT0, 0);
    for (const auto& c : cases) {
        const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"}, c.options);
        if (c.labels) {
            EXPECT_EQ(PanelLabels(p.svg), c.labels) << c.options;
            continue;
        }
        EXPECT_NEAR(Attribute(p.svg, "data-t0-ms"),
                    c.t0 == -1   ? 0
                    : c.t0 == -2 ? defaultT0
                                 : c.t0,
                    0.006)
            << c.options;
        EXPECT_NEAR(Attribute(p.svg, "data-t1-ms"),
                    c.t1 == -1   ? last
                    : c.t1 == -2 ? defaultT1
                                 : c.t1,
                    0.006)
            << c.options;
    }
    const struct {
        const char* options;
        const char* message;
    } refused[] = {{"--whole --from 10", "--whole draws the whole recording"},
                   {"--from 80 --to 20", "--to must lie after --from"},
                   {"--from 80 --to 80", "--to must lie after --from"},
                   {"--from ten", "--from takes a time in ms, not 'ten'"},
                   {"--to nan", "--to takes a time in ms"},
                   {"--from 5000000", "lies outside the recording, which runs from 0.0 to"},
                   {"--to -3", "lies outside the recording"},
                   {"--channels UB,,IA", "--channels takes channel names separated by commas"},
                   {"--channels UB,NOSUCH", "the recording holds no channel named 'NOSUCH'"}};
    for (const auto& r : refused) {
        TempDir dir;
        for (const char* ext : {".CFG", ".dat", ".inf"})
            dir.copyIn(source.file(std::string("SIM") + ext), std::string("SIM") + ext);
        const CliRun run = RunVelkorn("plot " + ShellQuote(dir.file("SIM.CFG")) + " -o " +
                                      ShellQuote(dir.file("p.svg")) + " " + r.options);
        EXPECT_EQ(run.exitCode, 2) << r.options;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << r.options << ": " << run.err;
        EXPECT_FALSE(FileExists(dir.file("p.svg"))) << r.options;
    }
}

// Samples at 200 Hz (four a cycle) are drawn as dots, not as ramps between them; the faster
// segments around them as lines.
TEST(PlotCommand, SparseSegmentIsDrawnAsItsSamples) {
    TempDir source;
    ASSERT_TRUE(Synthesise(source.path(), "SIM", "--fault=BN --rates=4000:600,200:40,4000:0"));
    const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"}, "--whole");
    const std::string shade = p.svg.substr(p.svg.find("<rect class=\"sparse-segment\""), 200);
    ASSERT_NE(shade.find("data-rate-hz=\"200\""), std::string::npos);
    const double from = TimeAt(p.svg, Attribute(shade, "x"));
    const double to = TimeAt(p.svg, Attribute(shade, "x") + Attribute(shade, "width"));
    EXPECT_NEAR(from, 599 * 0.25 + 5, 0.1);     // the first 200 Hz sample, 5 ms after the last at 4 kHz
    EXPECT_NEAR(to, 599 * 0.25 + 40 * 5, 0.1);  // its last
    // The traces found by plain search: a regular expression over a trace's thousands of points
    // recurses deeper than a Windows thread's stack holds.
    const std::regex point("([-0-9.]+),[-0-9.]+");
    int sparse = 0;
    const std::string head = "<polyline class=\"trace";
    for (size_t at = p.svg.find(head); at != std::string::npos; at = p.svg.find(head, at + 1)) {
        const size_t close = p.svg.find('>', at);
        const std::string element = p.svg.substr(at, close - at);
        const bool dots = element.compare(head.size(), 8, " sparse\"") == 0;
        const size_t pointsAt = element.find(" points=\"");
        ASSERT_NE(pointsAt, std::string::npos) << element.substr(0, 80);
        const size_t first = pointsAt + 9;
        const std::string points = element.substr(first, element.find('"', first) - first);
        sparse += dots;
        for (std::sregex_iterator q(points.begin(), points.end(), point), qend; q != qend; ++q) {
            const double t = TimeAt(p.svg, std::stod((*q)[1]));
            // A line holds no point strictly inside the sparse segment; the dots only its samples.
            if (dots)
                EXPECT_TRUE(t > from - 0.05 && t < to + 0.05) << t;
            else
                EXPECT_FALSE(t > from + 0.05 && t < to - 0.05) << t;
        }
    }
    EXPECT_EQ(sparse, 8);  // one per panel
    EXPECT_NE(p.svg.find("drawn as dots"), std::string::npos);
}

// Voltage samples a thousand times too small for their transformer (the multiplier of the .CFG
// read as volts where kilovolts were meant) are drawn, with a note that says so.
TEST(PlotCommand, NoteWhenTheVoltageIsAnOrderOfMagnitudeFromItsTransformer) {
    TempDir source;
    ASSERT_TRUE(Synthesise(source.path(), "SIM", "--fault=AN"));
    std::string cfg = ReadFileBytes(source.file("SIM.CFG"));
    // Channel lines "n,name,phase,circuit,unit,a,...": divide the phase voltages' a by 1000.
    for (const char* name : {"1,UA,", "2,UB,", "3,UC,"}) {
        const size_t line = cfg.find(std::string("\n") + name);
        ASSERT_NE(line, std::string::npos) << name;
        size_t field = line;
        for (int k = 0; k < 5; ++k) field = cfg.find(',', field + 1);
        const size_t next = cfg.find(',', field + 1);
        const double a = std::stod(cfg.substr(field + 1, next - field - 1));
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", a / 1000);
        cfg.replace(field + 1, next - field - 1, text);
    }
    {
        std::ofstream out(source.file("SIM.CFG"), std::ios::binary | std::ios::trunc);
        out << cfg;
    }
    const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"});
    EXPECT_NE(p.svg.find("UA peaks at 0.17"), std::string::npos);
    EXPECT_NE(p.svg.find("(ratio 2200, 100 V secondary) gives about 179.6 kV"), std::string::npos);
    EXPECT_NE(p.svg.find("may be wrong"), std::string::npos);
}

// The channel model gives the picture the same channels and ratios as the .inf file (in a 1991
// recording, which rates no channel itself, the ratios are the model's).
TEST(PlotCommand, ChannelModelDrawsAsTheInfFileDoes) {
    for (const char* settings :
         {"--fault=CA --fault.km=70 --dmf=yes", "--fault=BN --revision=1991 --dmf=yes"}) {
        TempDir source;
        ASSERT_TRUE(Synthesise(source.path(), "SIM", settings));
        const Plotted inf = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"});
        const Plotted dmf = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".dmf"});
        EXPECT_FALSE(inf.svg.empty());
        EXPECT_EQ(dmf.svg, inf.svg) << settings;
    }
}

TEST(PlotCommand, WithoutRecorderConfigurationOrOutputFile) {
    TempDir dir;
    dir.copyIn(kSamples + "/handmade/REC1.CFG", "REC1.CFG");
    dir.copyIn(kSamples + "/handmade/REC1.dat", "REC1.dat");
    const CliRun none =
        RunVelkorn("plot " + ShellQuote(dir.file("REC1.CFG")) + " -o " + ShellQuote(dir.file("p.svg")));
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.err.find("no recorder configuration beside"), std::string::npos);
    EXPECT_FALSE(FileExists(dir.file("p.svg")));
    const CliRun noOutput = RunVelkorn("plot " + ShellQuote(dir.file("REC1.CFG")));
    EXPECT_EQ(noOutput.exitCode, 2);
    EXPECT_NE(noOutput.err.find("give the output file with -o FILE"), std::string::npos);
    for (const char* ext : {".CFG", ".dat", ".inf"})
        dir.copyIn(kSamples + "/line_an_fault/LINE_AN" + std::string(ext), std::string("LINE_AN") + ext);
    const CliRun unwritable = RunVelkorn("plot " + ShellQuote(dir.file("LINE_AN.CFG")) + " -o " +
                                         ShellQuote(dir.file("no/such/folder.svg")));
    EXPECT_EQ(unwritable.exitCode, 4);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}
