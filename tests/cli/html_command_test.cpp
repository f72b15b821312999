// velkorn html end to end: a self-contained page (one inline script, no reference outside it)
// that says what the records mean in words, and phasors referred to the pre-fault Ua that are
// the synthesised network's. That a real browser renders the page, and zooms, pans and reads the
// cursors, is tested on POSIX (posix/html_render_test.cpp, posix/html_browser_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <regex>
#include <string>

#include "sim/recording.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

std::string PageOf(const std::string& folder, const std::string& base, const char* configuration,
                   const std::string& options = "") {
    TempDir dir;
    for (const std::string ext : {".CFG", ".dat", configuration})
        dir.copyIn(folder + "/" + base + ext, base + ext);
    const CliRun run = RunVelkorn("html " + ShellQuote(dir.file(base + ".CFG")) + " -o " +
                                  ShellQuote(dir.file("page.html")) + " " + options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadFileBytes(dir.file("page.html"));
}

// The phasor table's cell of a quantity ("Ia", "3U0", ...) in a column (0 before, 1 in, 2 after
// the fault) as RMS value and angle.
std::complex<double> Cell(const std::string& page, const std::string& quantity, int column) {
    const size_t row = page.find("<td data-quantity=\"" + quantity + "\">");
    if (row == std::string::npos) return {-1, 0};
    const std::string rest = page.substr(row, page.find("</tr>", row) - row);
    const std::regex cell("<td class=\"n\">([-0-9.]+) &#8736; ([-0-9.]+)&#176;</td>");
    std::sregex_iterator it(rest.begin(), rest.end(), cell), end;
    for (int k = 0; k < column && it != end; ++k) ++it;
    if (it == end) return {-1, 0};
    return std::polar(std::stod((*it)[1]), std::stod((*it)[2]) * 3.14159265358979323846 / 180);
}

}  // namespace

TEST(HtmlCommand, PageIsSelfContainedAndSaysWhatTheRecordsMean) {
    const std::string page = PageOf(kSamples + "/reclose_permanent_ext", "RECLOSE", ".ext");
    for (const char* absent : {"src=", "href=", "@import", "<link", "https:", "InSide", ">I0 (", ">U0 (",
                               "after the breaker trip"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    // References inside the page only (its SVG's clip path and dots).
    for (size_t at = page.find("url("); at != std::string::npos; at = page.find("url(", at + 1))
        EXPECT_EQ(page.substr(at, 5), "url(#");
    // One inline script, after everything it works on.
    EXPECT_EQ(page.find("<script>"), page.rfind("<script"));
    EXPECT_LT(page.find("<pre>"), page.find("<script>"));
    // The parts of the page: the picture, the events, the phasors, the distance, the report.
    for (const char* present :
         {"<svg", "class=\"mark fault-start\"", "<table class=\"events\">", "reclosure</td>",
          "<table class=\"rms\">", "class=\"distance\"", "19.977 km", "line end, 100.0 km", "故障开始时间",
          "<meta charset=\"utf-8\">", "19.977 km from the station, method A, inside the line",
          "<td>tripped phases</td><td>A (phase trip contacts)</td>", "<td>current stopped</td>",
          "referred to the pre-fault Ua", "3I0 (kA)", "3U0 (kV)", "class=\"lane\" data-label=\"L1_RECLOSE\""})
        EXPECT_NE(page.find(present), std::string::npos) << present;
}

// The location estimates on the page: the band drawn on the line and every estimate listed.
TEST(HtmlCommand, DrawsTheBandOnTheLineAndListsTheEstimates) {
    const std::string page = PageOf(kSamples + "/reclose_permanent_ext", "RECLOSE", ".ext", "--flags 0x11");
    for (const char* present : {"<rect class=\"band\"", "compensated band ", "<table class=\"estimates\">",
                                "<td>A+B</td>", "<td>compensated</td>"})
        EXPECT_NE(page.find(present), std::string::npos) << present;
}

// The page's phasors before and in a synthesised fault, referred to the pre-fault Ua: the network
// solution's, referred to its own pre-fault Va; after the final trip the line carries no current.
TEST(HtmlCommand, PhasorsReferredToThePreFaultUaAreTheSynthesisedNetworks) {
    namespace vs = velkorn::sim;
    const struct {
        const char* name;
        vs::FaultType type;
        double km;
    } cases[] = {{"AN", vs::FaultType::AN, 30}, {"BC", vs::FaultType::BC, 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vs::SimSetup s;
        s.fault.type = c.type;
        s.fault.distanceKm = c.km;
        s.timing.tripMode = vs::TripMode::ThreePole;
        TempDir source;
        const vs::RecordingTruth truth = vs::WriteRecording(s, source.path(), "SIM");
        const std::string page = PageOf(source.path(), "SIM", ".inf");
        const std::complex<double> reference = truth.prefaultVoltage[0] / std::abs(truth.prefaultVoltage[0]);
        const char* const voltages[] = {"Ua", "Ub", "Uc"};
        const char* const currents[] = {"Ia", "Ib", "Ic"};
        for (int p = 0; p < 3; ++p) {
            const struct {
                std::complex<double> shown, truth;
                double unit;  // kV, kA
            } pairs[] = {{Cell(page, voltages[p], 0), truth.prefaultVoltage[p], 1e3},
                         {Cell(page, voltages[p], 1), truth.faultVoltage[p], 1e3},
                         {Cell(page, currents[p], 0), truth.prefaultCurrent[p], 1e3},
                         {Cell(page, currents[p], 1), truth.faultCurrent[p], 1e3}};
            for (const auto& pair : pairs) {
                const std::complex<double> expected = pair.truth / reference / pair.unit;
                ASSERT_GE(std::abs(pair.shown), 0) << "phase " << p;
                EXPECT_NEAR(std::abs(pair.shown), std::abs(expected), 0.02 * std::abs(expected) + 0.002)
                    << "phase " << p;
                if (std::abs(expected) > 0.05) {
                    EXPECT_NEAR(
                        std::remainder(std::arg(pair.shown / expected) * 180 / 3.14159265358979323846, 360),
                        0, 1.0)
                        << "phase " << p;
                }
            }
            EXPECT_LT(std::abs(Cell(page, currents[p], 2)), 0.001) << "phase " << p;
        }
        EXPECT_NEAR(std::arg(Cell(page, "Ua", 0)), 0, 1e-9);
    }
}
