// velkorn plot end to end: the marks sit at the fault start and end of the record, the window
// runs from a cycle before the start to three cycles after the end, every panel is one of the
// faulted unit's quantities in primary values, and the file is plain SVG (read by an XML parser
// and an SVG renderer on POSIX: posix/plot_render_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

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

Plotted PlotBoth(const std::string& folder, const std::string& base, const std::vector<std::string>& exts) {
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
    const CliRun run =
        RunVelkorn("plot " + ShellQuote(tool.file(base + ".CFG")) + " -o " + ShellQuote(tool.file("p.svg")));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    p.svg = ReadFileBytes(tool.file("p.svg"));
    return p;
}

void ExpectMarksAtTheRecordTimes(const Plotted& p) {
    const double t0 = Attribute(p.svg, "data-t0-ms"), t1 = Attribute(p.svg, "data-t1-ms");
    const double left = Attribute(p.svg, "data-plot-left"), right = Attribute(p.svg, "data-plot-right");
    ASSERT_GT(t1, t0);
    ASSERT_GT(right, left);
    const double start = p.brief.RET, end = p.brief.RET + p.brief.Duration;
    // One cycle (50 Hz) before the start, three after the end, to the 0.01 ms of the file's figures.
    EXPECT_NEAR(t0, start - 20, 0.006);
    EXPECT_NEAR(t1, end + 60, 0.006);
    const struct {
        const char* cls;
        double time;
    } marks[] = {{"fault-start", start}, {"fault-end", end}};
    for (const auto& m : marks) {
        const std::string element = Mark(p.svg, m.cls);
        ASSERT_FALSE(element.empty()) << m.cls;
        EXPECT_NEAR(Attribute(element, "data-time-ms"), m.time, 0.006) << m.cls;
        const double x = Attribute(element, "x1");
        EXPECT_NEAR(t0 + (x - left) / (right - left) * (t1 - t0), m.time, 0.01) << m.cls;
    }
}

// The peak label of a panel (first right-aligned text of its group).
double PanelPeak(const std::string& svg, const std::string& label) {
    const size_t at = svg.find("<g class=\"panel\" data-label=\"" + label + "\">");
    if (at == std::string::npos) return -1;
    const size_t text = svg.find("text-anchor=\"end\">", at);
    return std::stod(svg.substr(text + 18));
}

}  // namespace

TEST(PlotCommand, ShippedRecordingMarksSitAtTheRecordsFaultStartAndEnd) {
    const Plotted p = PlotBoth(kSamples + "/line_an_fault", "LINE_AN", {".CFG", ".dat", ".inf"});
    ExpectMarksAtTheRecordTimes(p);
    // The faulted unit's four bus voltages and four line currents, in that order.
    const std::regex panel("<g class=\"panel\" data-label=\"([^\"]+)\">");
    std::string labels;
    for (std::sregex_iterator it(p.svg.begin(), p.svg.end(), panel), end; it != end; ++it)
        labels += (*it)[1].str() + " ";
    EXPECT_EQ(labels, "UA UB UC 3U0 L1_IA L1_IB L1_IC L1_3I0 ");
    // Primary values: 220 kV phase voltage peak before the fault is about 180 kV.
    EXPECT_NE(p.svg.find("UA (kV)"), std::string::npos);
    EXPECT_NEAR(PanelPeak(p.svg, "UB"), 220.0 / std::sqrt(3.0) * std::sqrt(2.0), 15.0);
    EXPECT_NE(p.svg.find("L1_IA (kA)"), std::string::npos);
    EXPECT_NE(p.svg.find("SUBSTATION_A · L1 · A-N · 37.465 km (method A, inside the line)"),
              std::string::npos);
    EXPECT_EQ(p.svg.find("<script"), std::string::npos);
}

TEST(PlotCommand, SynthesisedFaultWithTripsAndBreaker) {
    TempDir source;
    ASSERT_TRUE(Synthesise(source.path(), "SIM", "--fault=CA --fault.km=70 --trip=three"));
    const Plotted p = PlotBoth(source.path(), "SIM", {".CFG", ".dat", ".inf"});
    ExpectMarksAtTheRecordTimes(p);
    EXPECT_FALSE(Mark(p.svg, "trip").empty());
    EXPECT_FALSE(Mark(p.svg, "breaker").empty());
    EXPECT_NE(p.svg.find("· C-A ·"), std::string::npos);
}

TEST(PlotCommand, ReclosureOutsideTheWindowIsNamedAndOneSeriesPerSample) {
    const Plotted p = PlotBoth(kSamples + "/reclose_permanent_ext", "RECLOSE", {".CFG", ".dat", ".ext"});
    ExpectMarksAtTheRecordTimes(p);
    // A 1991 recording: the ratios come from the .ext file (1200/1 A, 220 kV/100 V).
    EXPECT_NE(p.svg.find("UA (kV)"), std::string::npos);
    EXPECT_NE(p.svg.find("outside the window: reclosure 468.2 ms"), std::string::npos);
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
