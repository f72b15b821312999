// A recording is analysed at its own line frequency: synthesised 60 Hz faults of every kind, on
// a loaded line beside a second feeder, at rates that are whole multiples of 60 Hz and rates that
// are not (16.67 and 66.67 samples per cycle), come back through the exported call with the
// faulted line, the fault type, the start and the distance; the cycle of a recording follows its
// .CFG's line frequency within 40 .. 70 Hz and stays at 50 Hz outside.
#include "comtrade/line_cycle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/recording.h"
#include "sim/settings.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

TEST(LineCycle, FollowsTheRecordedLineFrequencyWithinItsRange) {
    struct Case {
        float lf;
        int rate;
        float analysed;
        int samples;
        double period;
    };
    const Case cases[] = {
        {50.0f, 4000, 50.0f, 80, 80.0},
        {60.0f, 3840, 60.0f, 64, 64.0},
        {60.0f, 4000, 60.0f, 67, 4000.0 / 60.0},
        {60.0f, 1000, 60.0f, 17, 1000.0 / 60.0},
        {59.94f, 960, 59.94f, 16, 960.0 / 59.94f},
        {0.0f, 4000, 50.0f, 80, 80.0},
        {16.7f, 1000, 50.0f, 20, 20.0},
        {400.0f, 8000, 50.0f, 160, 160.0},
        // At 50 Hz the cycle is the truncated rate / 50, as it has always been taken.
        {50.0f, 1230, 50.0f, 24, 24.0},
    };
    for (const Case& c : cases) {
        Recording r;
        r.LineFrequencyHz = c.lf;
        const SampleSegment seg{c.rate, 1000, 0, 999};
        EXPECT_FLOAT_EQ(velkorn::comtrade::AnalysedLineFrequency(r), c.analysed) << c.lf;
        const velkorn::signal::LineCycle cycle = velkorn::comtrade::CycleOfSegment(r, seg);
        EXPECT_EQ(cycle.samples, c.samples) << c.lf << " Hz at " << c.rate;
        EXPECT_NEAR(cycle.period, c.period, 1e-4) << c.lf << " Hz at " << c.rate;
        EXPECT_EQ(cycle.whole(), c.period == std::floor(c.period)) << c.lf << " Hz at " << c.rate;
    }
}

struct Outcome {
    int32_t status = -1;
    VelkornFaultSummary summary{};
    VelkornBriefRecord brief{};
    vs::RecordingTruth truth;
};

Outcome Analyse(const std::string& settings) {
    TempDir dir;
    vs::SimSetup setup;
    vs::ApplySettingsText(&setup, settings);
    Outcome o;
    o.truth = vs::WriteRecording(setup, dir.path(), "REC");
    const std::string cfg = dir.file("REC.CFG");
    o.status = AnalysisCOMTRADE_XML(cfg.c_str(), &o.summary, 0x10, 0, 0, 0, 0, &o.brief, nullptr);
    return o;
}

// Faults on L1 37 km out on its 100 km, 0.5 A secondary of load, a second feeder on the bus.
TEST(LineFrequency, SixtyHertzFaultsComeBackAtEveryRate) {
    const char* types[] = {"AN", "BC", "BCN", "ABC", "CA"};
    std::printf("\n60 Hz faults at 37 km of 100 km: distance error (km), start error (samples)\n\n| rate |");
    for (const char* t : types) std::printf(" %s |", t);
    std::printf("\n|---|---|---|---|---|---|\n");
    for (int rate : {960, 1000, 1920, 3840, 4000, 7680, 15360}) {
        std::printf("| %d Hz |", rate);
        for (const char* type : types) {
            const std::string settings =
                std::string("freq = 60\nsource2.angle = -20\nfeeders = 2\nfault = ") + type +
                "\nfault.km = 37\nrates = " + std::to_string(rate) + ":0\n";
            const Outcome o = Analyse(settings);
            SCOPED_TRACE(std::string(type) + " at " + std::to_string(rate) + " Hz");
            ASSERT_EQ(o.status, 0);
            EXPECT_STREQ(o.summary.UnitName, "L1");
            const int32_t code = o.summary.FaultTypeCode;  // out of the packed record
            EXPECT_EQ(code, o.truth.summaryCode);
            const double distanceError = o.summary.Distance - o.truth.distanceKm;
            const int startError = o.brief.FaultSample - o.truth.local.inception.sample;
            std::printf(" %+.3f, %+d |", distanceError, startError);
            // The 50 Hz analysis' accuracy: 1 % of the line's length.
            EXPECT_LT(std::fabs(distanceError), 0.01 * o.truth.lineLengthKm);
            // Two samples, or where the detector's threshold takes longer to be crossed at high
            // rates (as it does at 50 Hz), an eighth of a cycle.
            const int tolerance = std::max(2, rate / 60 / 8);
            EXPECT_GE(startError, -2);
            EXPECT_LE(startError, tolerance);
        }
        std::printf("\n");
    }
}

}  // namespace
