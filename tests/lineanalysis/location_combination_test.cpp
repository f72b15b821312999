/*
 * Checks how the distances of two location methods become one fault distance: which methods run,
 * when their results are averaged, and how line capacitance shortens the outcome. The first tests
 * call the separate calculation steps with worked numbers. The later ones build whole runs on one
 * solved phase-A-to-ground fault, changing only flags and capacitance, and mostly compare these
 * runs with each other.
 */
#include "lineanalysis/location_combination.h"

#include <gtest/gtest.h>

#include "analysis/fault_analyzer.h"
#include "support/fault_circuit.h"

namespace {

using velkorn::lineanalysis::CapacitanceCorrectedDistance;
using velkorn::lineanalysis::CapacitanceFactor;
using velkorn::lineanalysis::CombinedDistance;

// Phase-to-phase faults give 0.9 and two-phase-to-ground faults 0.7. Everything else falls to 0.5,
// including 0 and 8, which name no complete fault.
TEST(LocationCombinationTest, CapacitanceFactorByFaultClass) {
    for (int32_t t : {6, 10, 12}) EXPECT_EQ(CapacitanceFactor(t), 0.9) << t;
    for (int32_t t : {7, 11, 13}) EXPECT_EQ(CapacitanceFactor(t), 0.7) << t;
    for (int32_t t : {0, 3, 5, 9, 14, 15, 8}) EXPECT_EQ(CapacitanceFactor(t), 0.5) << t;
}

TEST(LocationCombinationTest, CapacitanceCorrectionShrinksLongDistances) {
    // c1 l1 w^2 D^2 = 0.0129 * 0.00127 * 314.159^2 * 100^2 = 16169.5..., times D / 3e6.
    const float c1 = 0.0129f, l1 = 0.00127f;
    const double w = 314.15927;
    const double charging = static_cast<double>(c1 * l1) * w * w * 100.0 * 100.0;
    const double expected = 100.0 - 1.0 * 0.5 * charging * 100.0 / 3.0e6;
    // At 100 of 200 km the full correction applies: 0.5 * 16169.4 * 100 / 3e6 = 0.2695 km.
    EXPECT_NEAR(CapacitanceCorrectedDistance(100.0f, 200.0f, 0.5, c1, l1, w), expected, 1e-4);
    EXPECT_NEAR(expected, 99.7305, 1e-3);
    // Beyond 85 % of the line only 80 % of the correction.
    const double near = 100.0 - 0.8 * 0.5 * charging * 100.0 / 3.0e6;
    // 100 / 110 = 91 % lies beyond the 85 % limit, so the result is about 99.784 km.
    EXPECT_NEAR(CapacitanceCorrectedDistance(100.0f, 110.0f, 0.5, c1, l1, w), near, 1e-4);
    EXPECT_EQ(CapacitanceCorrectedDistance(0.0f, 110.0f, 0.5, c1, l1, w), 0.0f);
}

// Averaging needs both methods run and both distances non-zero: (40 + 44) / 2 = 42. Otherwise A's
// value stands if A ran, even a 0 that replaces B's 40. The -3 row shows that the condition is
// non-zero, not positive.
TEST(LocationCombinationTest, BothNonZeroAreAveragedOtherwiseTheLastStoredStands) {
    struct Case {
        bool ranB;
        float dB;
        bool ranA;
        float dA;
        float expected;
    };
    const Case cases[] = {
        {true, 40.0f, true, 44.0f, 42.0f},
        {true, 40.0f, true, 0.0f, 0.0f},  // an empty window of A is not averaged
        {true, 0.0f, true, 44.0f, 44.0f},
        {true, 40.0f, false, 0.0f, 40.0f},
        {false, 0.0f, true, 44.0f, 44.0f},
        {true, -3.0f, true, 5.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinedDistance(c.ranB, c.dB, c.ranA, c.dA), c.expected) << c.dB << " " << c.dA;
}

struct Located {
    CFaultAnalyzer a;
    MonitoredUnit unit;
    // The flags come as B, then A, so (0, 0x10) runs A alone. The constructor does the whole run;
    // tests then only read the findings.
    Located(int32_t flagB, int32_t flagA, float c1, int32_t capacitanceOff) {
        const fault_circuit::Network net;
        fault_circuit::FillContext(a, net, fault_circuit::Solve(net, 9, 60.0, 20.0), 9, {});
        a.options.FlagBit1 = flagB;
        a.options.FlagBit10 = flagA;
        // The derived model carries L1 and omega; the line's C1 as a unit with that constant gives it.
        a.line.LineC1 = c1;
        unit.capacitanceOff = capacitanceOff;
        velkorn::lineanalysis::LocateWithChosenMethods(a.recording, 0, unit, a.line, a.work, a.options,
                                                       a.findings);
    }
};

TEST(LocationCombinationTest, ChosenMethodsRunAndCombine) {
    Located both(1, 0x10, 0.0f, 0);
    Located onlyA(0, 0x10, 0.0f, 0);
    Located onlyB(1, 0, 0.0f, 0);
    EXPECT_NEAR(onlyA.a.findings.FaultDistance, 60.0f, 0.5f);
    EXPECT_NEAR(onlyB.a.findings.FaultDistance, 60.0f, 0.5f);
    EXPECT_EQ(onlyA.a.findings.FaultDistance, onlyA.a.findings.DistanceMethodA);
    EXPECT_EQ(onlyB.a.findings.FaultDistance, onlyB.a.findings.DistanceMethodB);
    // Exact equality holds because the runs share the same solved fault and neither method's
    // distance depends on whether the other ran.
    EXPECT_EQ(both.a.findings.DistanceMethodA, onlyA.a.findings.FaultDistance);
    EXPECT_EQ(both.a.findings.DistanceMethodB, onlyB.a.findings.FaultDistance);
    EXPECT_EQ(both.a.findings.FaultDistance,
              (onlyA.a.findings.FaultDistance + onlyB.a.findings.FaultDistance) * 0.5f);
}

TEST(LocationCombinationTest, CapacitanceCorrectionOnlyWhenTheLineHasItAndTheUnitAllowsIt) {
    Located plain(0, 0x10, 0.0f, 0);
    Located corrected(0, 0x10, 0.0129f, 0);
    Located switchedOff(0, 0x10, 0.0129f, 1);
    EXPECT_EQ(switchedOff.a.findings.FaultDistance, plain.a.findings.FaultDistance);
    EXPECT_LT(corrected.a.findings.FaultDistance, plain.a.findings.FaultDistance);
    const CFaultAnalyzer& c = corrected.a;
    // 0.5 is the factor of an AN fault. The plain run supplies the uncorrected distance, so this
    // one correction must explain the whole difference.
    EXPECT_EQ(c.findings.FaultDistance,
              CapacitanceCorrectedDistance(plain.a.findings.FaultDistance, c.line.LineLengthKm, 0.5,
                                           c.line.LineC1, c.line.LineL1, c.line.Omega));
}

}  // namespace
