// Where a fault lies against the analysed line, from its direction at the relay and its computed
// distance: synthesised faults on the line, beyond its far bus and behind the relay (on the
// station's bus) come back on their side, off-line ones with range "OutSide" in the record, the
// table and the XML and their computed distance unfolded; a bolted three-phase fault at the relay
// itself, whose bus voltages collapse, is still found.
#include "lineanalysis/fault_direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/gbk.h"
#include "support/synthesised_call.h"

namespace {

using velkorn::lineanalysis::FaultDirection;
using velkorn::lineanalysis::FaultSide;
using velkorn::lineanalysis::SideOf;

TEST(FaultSide, FromTheDirectionAndTheUnfoldedDistance) {
    struct Case {
        FaultDirection direction;
        float D;
        FaultSide side;
    };
    // A 100 km line: the margin is 0.4 km.
    const Case cases[] = {
        {FaultDirection::kForward, 50.0f, FaultSide::kOnLine},
        {FaultDirection::kForward, 100.3f, FaultSide::kOnLine},
        {FaultDirection::kForward, 100.5f, FaultSide::kBeyondFarBus},
        {FaultDirection::kUnknown, 140.0f, FaultSide::kBeyondFarBus},
        {FaultDirection::kForward, -0.3f, FaultSide::kOnLine},
        {FaultDirection::kForward, -8.4f, FaultSide::kBehindRelay},
        {FaultDirection::kUnknown, -0.5f, FaultSide::kBehindRelay},
        {FaultDirection::kReverse, 0.02f, FaultSide::kBehindRelay},
        {FaultDirection::kReverse, 10.2f, FaultSide::kBehindRelay},
        // Far from the station the computed distance outweighs a reverse direction.
        {FaultDirection::kReverse, 30.0f, FaultSide::kOnLine},
    };
    for (const Case& c : cases) EXPECT_EQ(SideOf(c.direction, c.D, 100.0f), c.side) << c.D;
}

std::string RangeOf(const VelkornBriefRecord& b) {
    return std::string(b.Range, strnlen(b.Range, sizeof b.Range));
}

TEST(FaultSide, SynthesisedFaultsComeBackOnTheirSide) {
    struct Case {
        const char* settings;
        const char* range;
        const char* sideLine;  // the report's line of the side (UTF-8), or "" for none
    };
    const Case cases[] = {
        {"fault = AN\nfault.km = 99", "InSide", ""},
        {"fault = AN\nfault.km = 1", "InSide", ""},
        {"fault = AN\nfault.place = beyond\nfault.km = 0.5\nfault.selfclear = 60", "OutSide", "对端母线以外"},
        {"fault = BC\nfault.place = beyond\nfault.km = 5\nfault.selfclear = 60", "OutSide", "对端母线以外"},
        {"fault = ABN\nfault.place = beyond\nfault.km = 10\nfault.selfclear = 60", "OutSide", "对端母线以外"},
        {"fault = AN\nfault.place = bus", "OutSide", "保护安装处背后"},
        {"fault = BC\nfault.place = bus", "OutSide", "保护安装处背后"},
        {"fault = ABC\nfault.place = bus", "OutSide", "保护安装处背后"},
        // A bolted fault at the relay itself: the bus voltages collapse, the currents rise.
        {"fault = ABC\nfault.km = 0", "InSide", ""},
        {"fault = BC\nfault.km = 0", "InSide", ""},
    };
    std::printf("\n| fault | truth (km from the station) | reported (km) | range |\n|---|---|---|---|\n");
    for (const Case& c : cases) {
        const synthesised_call::Outcome o = synthesised_call::Analyse(c.settings);
        std::string name = c.settings;
        for (char& ch : name)
            if (ch == '\n') ch = ' ';
        SCOPED_TRACE(name);
        ASSERT_EQ(o.status, 0);
        // Out of the packed records.
        const int32_t code = o.summary.FaultTypeCode;
        const double distance = o.summary.Distance, position = o.brief.Position;
        EXPECT_EQ(code, o.truth.summaryCode);
        EXPECT_EQ(RangeOf(o.brief), c.range);
        std::printf("| %s | %.1f | %.3f | %s |\n", name.c_str(), o.truth.distanceKm, distance,
                    RangeOf(o.brief).c_str());
        const bool outside = std::strcmp(c.range, "OutSide") == 0;
        if (outside) {
            // The computed distance as it is, on its side of the line.
            if (o.truth.distanceKm > o.truth.lineLengthKm)
                EXPECT_GT(distance, o.truth.lineLengthKm);
            else
                EXPECT_LT(distance, 0.5);
            EXPECT_NE(o.report.find(Gbk(c.sideLine)), std::string::npos);
        } else {
            EXPECT_NEAR(distance, o.truth.distanceKm, 0.01 * o.truth.lineLengthKm);
            EXPECT_EQ(o.report.find(Gbk("故障位置          : 区外")), std::string::npos);
        }
        EXPECT_EQ(position, distance);
    }
}

}  // namespace
