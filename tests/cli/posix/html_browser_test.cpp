// velkorn html used in a real browser: Debian's chromium, headless, driven through its DevTools
// protocol by tests/support/posix/page_in_browser.py as a person would use the page: the wheel
// zooms about the pointer, a drag pans, a click and a shift-click place the two cursors, and the
// readout shows the time between them and each channel's value at each, which are the
// recording's samples as the library reads them. No console message, exception or error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

// The recording's channels by name, primary values where a ratio is known, and its time axis.
struct Samples {
    std::vector<double> times;
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;

    explicit Samples(const std::string& cfg) {
        VelkornRecording* h = nullptr;
        if (Velkorn_OpenRecording(cfg.c_str(), &h) != VELKORN_OK) return;
        VelkornRecordingInfo info;
        std::memset(&info, 0, sizeof info);
        info.StructSize = sizeof info;
        Velkorn_GetRecordingInfo(h, &info);
        times.resize(static_cast<size_t>(info.SampleCount));
        Velkorn_ReadTimes(h, VELKORN_FLOAT64, times.data(), info.SampleCount);
        for (int32_t c = 0; c < info.ChannelCount; ++c) {
            VelkornChannelInfo ci;
            std::memset(&ci, 0, sizeof ci);
            ci.StructSize = sizeof ci;
            Velkorn_GetChannelInfo(h, c, &ci);
            names.push_back(ci.Name);
            values.emplace_back(times.size());
            Velkorn_ReadChannel(h, c, ci.RatioKnown ? VELKORN_VALUES_PRIMARY : VELKORN_VALUES_SECONDARY,
                                VELKORN_FLOAT64, values.back().data(), info.SampleCount);
        }
        Velkorn_CloseRecording(h);
    }
    const std::vector<double>* Channel(const std::string& name) const {
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == name) return &values[k];
        return nullptr;
    }
    size_t Nearest(double ms) const {
        size_t best = 0;
        for (size_t i = 0; i < times.size(); ++i)
            if (std::fabs(times[i] - ms) < std::fabs(times[best] - ms)) best = i;
        return best;
    }
    size_t AtOrBefore(double ms) const {
        size_t k = 0;
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] <= ms + 1e-9) k = i;
        return k;
    }
};

// The location method's distance over the faults as the library keeps it, on the recording's
// time axis: the points inside the line (a tenth either side of it), which the page draws.
struct DistancePoints {
    std::vector<double> times, km;
    double spacing = 0;  // the largest time between neighbouring points of a fault
};
DistancePoints CurveOf(const std::string& cfg, const std::string& method, const Samples& samples) {
    DistancePoints d;
    VelkornAnalysisRequest request;
    std::memset(&request, 0, sizeof request);
    request.StructSize = sizeof request;
    request.CfgPath = cfg.c_str();
    request.Flags = VELKORN_FLAG_METHOD_A;
    request.LocationCurves = 1;
    VelkornAnalysis* a = nullptr;
    if (Velkorn_Analyse(&request, &a) != VELKORN_OK || !a) return Velkorn_CloseAnalysis(a), d;
    VelkornRecording* h = nullptr;
    double lengthKm = 0;
    if (Velkorn_OpenRecording(cfg.c_str(), &h) == VELKORN_OK) {
        VelkornUnitInfo unit;
        std::memset(&unit, 0, sizeof unit);
        unit.StructSize = sizeof unit;
        if (Velkorn_GetUnitInfo(h, 0, &unit) == VELKORN_OK) lengthKm = unit.LengthKm;
        Velkorn_CloseRecording(h);
    }
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    Velkorn_GetAnalysisInfo(a, &info);
    for (int32_t i = 0; i < info.LocationCurveCount; ++i) {
        VelkornLocationCurve c;
        std::memset(&c, 0, sizeof c);
        c.StructSize = sizeof c;
        Velkorn_GetLocationCurve(a, i, &c);
        if (method != c.Method) continue;
        std::vector<double> km(static_cast<size_t>(c.PointCount));
        Velkorn_ReadLocationCurve(a, i, 0, c.PointCount, km.data());
        for (size_t k = 0; k < km.size(); ++k) {
            const size_t sample = static_cast<size_t>(c.FirstSample) + k;
            if (sample >= samples.times.size()) break;
            if (k > 0) d.spacing = std::max(d.spacing, samples.times[sample] - samples.times[sample - 1]);
            if (std::isfinite(km[k]) && km[k] >= -0.1 * lengthKm && km[k] <= 1.1 * lengthKm) {
                d.times.push_back(samples.times[sample]);
                d.km.push_back(km[k]);
            }
        }
    }
    Velkorn_CloseAnalysis(a);
    return d;
}

// "164.5 kV" → 164500; "1" → 1.
double ShownValue(const std::string& text) {
    const double v = std::strtod(text.c_str(), nullptr);
    if (text.find(" kV") != std::string::npos || text.find(" kA") != std::string::npos) return v * 1000;
    return v;
}

// The times the readout states: "cursor A 319.19 ms, cursor B 507.75 ms, Δt 188.56 ms".
bool ReadoutTimes(const std::string& text, double& a, double& b, double& delta) {
    return std::sscanf(text.c_str(), "cursor A %lf ms, cursor B %lf ms, \xce\x94t %lf ms", &a, &b, &delta) ==
           3;
}

}  // namespace

TEST(HtmlCommand, ZoomPanAndCursorsWorkInChromiumThroughItsDevToolsProtocol) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    for (const char* ext : {".CFG", ".dat", ".ext"})
        dir.copyIn(kSamples + "/reclose_permanent_ext/RECLOSE" + std::string(ext),
                   std::string("RECLOSE") + ext);
    const CliRun html = RunVelkorn("html " + ShellQuote(dir.file("RECLOSE.CFG")) + " -o " +
                                   ShellQuote(dir.file("page.html")) + " --quiet");
    ASSERT_EQ(html.exitCode, 0) << html.err;
    const CliRun browser = RunProgram(
        "timeout",
        "120 python3 " +
            ShellQuote(std::string(VELKORN_SOURCE_DIR) + "/tests/support/posix/page_in_browser.py") + " " +
            ShellQuote(dir.file("page.html")) + " " + ShellQuote(dir.file("profile")));
    ASSERT_EQ(browser.exitCode, 0) << browser.err << browser.out;
    JsonValue out;
    std::string error;
    ASSERT_TRUE(ParseJson(browser.out, out, error)) << error << "\n" << browser.out;
    EXPECT_EQ(out["problems"].items.size(), 0u) << browser.out;
    for (const JsonValue& p : out["problems"].items) ADD_FAILURE() << p.text;

    const JsonValue& steps = out["steps"];
    const JsonValue& loaded = steps["loaded"];
    const double t0 = loaded["t0"].Number(), t1 = loaded["t1"].Number();
    // Before any step the view is the picture's window and no cursor is placed.
    EXPECT_DOUBLE_EQ(loaded["view"][0].Number(), t0);
    EXPECT_DOUBLE_EQ(loaded["view"][1].Number(), t1);
    EXPECT_EQ(loaded["delta"].text, "cursor A -, cursor B -, \xce\x94t -");

    // Two wheel steps in: the view is 0.8² as long, and the time under the pointer stays there.
    const JsonValue& zoomed = steps["zoomed"];
    const double z0 = zoomed["view"][0].Number(), z1 = zoomed["view"][1].Number();
    EXPECT_NEAR(z1 - z0, 0.64 * (t1 - t0), 0.01);
    const double pointer = zoomed["pointerMs"].Number();
    EXPECT_NEAR((pointer - z0) / (z1 - z0), (pointer - t0) / (t1 - t0), 0.002);

    // A drag a quarter of the plot's width to the left shows a quarter of the view later.
    const JsonValue& panned = steps["panned"];
    const double p0 = panned["view"][0].Number(), p1 = panned["view"][1].Number();
    EXPECT_NEAR(p1 - p0, z1 - z0, 1e-6);
    EXPECT_NEAR(p0 - z0, 0.25 * (z1 - z0), 0.01 * (z1 - z0));

    // The cursors where they were clicked; Δt between them; every channel's value at each the
    // recording's sample nearest to it (a contact's: its state then).
    const JsonValue& cursors = steps["cursors"];
    double a = 0, b = 0, delta = 0;
    ASSERT_TRUE(ReadoutTimes(cursors["delta"].text, a, b, delta)) << cursors["delta"].text;
    const double pxMs = (p1 - p0) / (loaded["right"].Number() - loaded["left"].Number());
    EXPECT_NEAR(a, cursors["clickedMs"]["a"].Number(), pxMs + 0.01);
    EXPECT_NEAR(b, cursors["clickedMs"]["b"].Number(), pxMs + 0.01);
    EXPECT_NEAR(delta, b - a, 0.011);
    const Samples samples(dir.file("RECLOSE.CFG"));
    ASSERT_FALSE(samples.times.empty());
    ASSERT_GE(cursors["rows"].items.size(), 8u);
    // The page draws method A's distance (the default method): the library's curve, read once.
    const DistancePoints d = CurveOf(dir.file("RECLOSE.CFG"), "A", samples);
    ASSERT_FALSE(d.km.empty());
    int analog = 0, status = 0, distances = 0;
    for (const JsonValue& row : cursors["rows"].items) {
        const std::string name = row[0].text;
        if (name.rfind("distance ", 0) == 0) {
            // A location method's distance: its point nearest the cursor, none far from every point.
            ASSERT_EQ(name, "distance A");
            for (int k = 0; k < 2; ++k) {
                const double at = k ? b : a;
                size_t best = 0;
                for (size_t i = 0; i < d.times.size(); ++i)
                    if (std::fabs(d.times[i] - at) < std::fabs(d.times[best] - at)) best = i;
                const std::string text = row[1 + k].text;
                if (std::fabs(d.times[best] - at) > 1.5 * d.spacing + 1e-6) {
                    EXPECT_EQ(text, "-") << name << " at " << at;
                } else {
                    EXPECT_NE(text.find(" km"), std::string::npos) << name << " at " << at << ": " << text;
                    EXPECT_NEAR(ShownValue(text), d.km[best], 0.002 * std::fabs(d.km[best]) + 0.001)
                        << name << " at " << at;
                }
            }
            ++distances;
            continue;
        }
        const std::vector<double>* channel = samples.Channel(name);
        ASSERT_NE(channel, nullptr) << name;
        double peak = 0;
        for (double v : *channel) peak = std::max(peak, std::fabs(v));
        const bool contact = row[1].text.find(' ') == std::string::npos;
        for (int k = 0; k < 2; ++k) {
            const double at = k ? b : a;
            const double shown = ShownValue(row[1 + k].text);
            if (contact)
                EXPECT_EQ(shown, (*channel)[samples.AtOrBefore(at)]) << name << " at " << at;
            else
                EXPECT_NEAR(shown, (*channel)[samples.Nearest(at)], 0.002 * peak + 0.0005 * std::fabs(shown))
                    << name << " at " << at;
        }
        (contact ? status : analog) += 1;
    }
    EXPECT_EQ(analog, 8);
    EXPECT_GE(status, 4);
    EXPECT_EQ(distances, 1) << "method A's distance";

    // Cursor A on the points method A averaged: the readout shows its distance there, the
    // library's point nearest the cursor.
    const JsonValue& onFault = steps["onFault"];
    const double at = onFault["clickedMs"].Number();
    size_t best = 0;
    for (size_t i = 0; i < d.times.size(); ++i)
        if (std::fabs(d.times[i] - at) < std::fabs(d.times[best] - at)) best = i;
    bool shown = false;
    for (const JsonValue& row : onFault["rows"].items)
        if (row[0].text == "distance A") {
            shown = true;
            EXPECT_NE(row[1].text.find(" km"), std::string::npos) << row[1].text;
            EXPECT_NEAR(ShownValue(row[1].text), d.km[best], 0.002 * std::fabs(d.km[best]) + 0.01)
                << "at " << at << " ms";
        }
    EXPECT_TRUE(shown) << "no distance row";
}
