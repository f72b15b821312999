// The location methods end to end: a synthesised recording written to disk, analysed through
// the exported entry point with each choice of methods, the first fault's distance compared
// with the truth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace sim = velkorn::sim;

struct Analysed {
    int32_t status = -1;
    int32_t typeCode = 0;
    double distance = 0, trueKm = 0, lengthKm = 0;
    int32_t inceptionPosition = 0;
};

Analysed Analyse(const sim::SimSetup& setup, int32_t flags, int32_t useWindow = 0, int32_t windowStart = 0,
                 int32_t windowEnd = 0, int32_t windowFromInception = 0) {
    TempDir dir;
    const sim::RecordingTruth truth = sim::WriteRecording(setup, dir.path(), "LOC");
    Analysed out;
    out.trueKm = truth.distanceKm;
    out.lengthKm = truth.lineLengthKm;
    out.inceptionPosition = truth.local.inception.position;
    if (windowFromInception) {
        windowStart += truth.local.inception.position;
        windowEnd += truth.local.inception.position;
    }
    VelkornFaultSummary summary;
    std::memset(&summary, 0, sizeof summary);
    const std::string cfg = dir.file("LOC.CFG");
    out.status =
        Velkorn_UseIOFlag(cfg.c_str(), &summary, flags, 0, useWindow, windowStart, windowEnd, nullptr, 0);
    const int32_t code = summary.FaultTypeCode;
    const double distance = summary.Distance;
    out.typeCode = code;
    out.distance = distance;
    return out;
}

sim::SimSetup Fault(sim::FaultType type, double lengthKm, double km, double rf = 0.0) {
    sim::SimSetup s;
    s.system.line.lengthKm = lengthKm;
    s.fault.type = type;
    s.fault.distanceKm = km;
    s.fault.resistanceOhm = rf;
    return s;
}

TEST(LocationEndToEndTest, EachMethodChoiceLocatesTheFault) {
    struct Case {
        const char* name;
        sim::SimSetup setup;
        int32_t flags;
        double tolerancePercent;  // of the line length
    };
    const Case cases[] = {
        {"AN, default method", Fault(sim::FaultType::AN, 100, 30), 0x10, 0.5},
        {"AN, flags 0 = default method", Fault(sim::FaultType::AN, 100, 30), 0, 0.5},
        {"BC, resistance-eliminating method", Fault(sim::FaultType::BC, 100, 70), 0x1, 0.5},
        {"CAN, both methods", Fault(sim::FaultType::CAN, 20, 12), 0x11, 0.5},
        {"ABC on 300 km, both methods", Fault(sim::FaultType::ABC, 300, 270), 0x11, 0.5},
        // 20 ohm to ground: the zero-sequence reference of method B follows the fault current
        // (the zero-sequence network is nearly homogeneous in the default set-up).
        {"AN through 20 ohm, resistance-eliminating method", Fault(sim::FaultType::AN, 100, 50, 20), 0x1,
         1.0},
    };
    for (const Case& c : cases) {
        const Analysed r = Analyse(c.setup, c.flags);
        ASSERT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.typeCode, sim::SummaryCode(c.setup.fault.type)) << c.name;
        EXPECT_NEAR(r.distance, r.trueKm, c.tolerancePercent * r.lengthKm / 100.0) << c.name;
    }
}

TEST(LocationEndToEndTest, BothMethodsReportTheMeanOfTheTwo) {
    // A remote source of low X/R: the negative-sequence reference of method A no longer follows
    // the fault current, the zero-sequence reference of method B still does.
    sim::SimSetup s = Fault(sim::FaultType::AN, 100, 50, 20);
    s.system.remote.r1 = 8.0;
    s.system.remote.x1 = 10.0;
    const Analysed a = Analyse(s, 0x10), b = Analyse(s, 0x1), both = Analyse(s, 0x11);
    ASSERT_EQ(both.status, 0);
    EXPECT_NEAR(both.distance, (a.distance + b.distance) * 0.5, 1e-3);
    EXPECT_GT(a.distance - b.distance, 3.0);
    EXPECT_NEAR(b.distance, 50.0, 1.0);
}

TEST(LocationEndToEndTest, CallerWindowInsideTheFaultLocatesItToo) {
    // Window from one cycle before the inception (moved to the fault start) to two cycles after
    // it, at 2 kHz (40 samples per cycle).
    const sim::SimSetup s = Fault(sim::FaultType::BCN, 100, 40);
    const Analysed r = Analyse(s, 0x10, 1, -40, 80, 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.distance, 40.0, 1.0);
    const Analysed automatic = Analyse(s, 0x10);
    EXPECT_NE(r.distance, automatic.distance);
}

}  // namespace
