// The screening thresholds of the driver, seen in the unit it chooses: a current step whose
// one-cycle change lies 3 % below or above the threshold of the unit's kind, for two CT
// secondary ratings.
#include <gtest/gtest.h>

#include <string>

#include "driver/analysis_driver.h"
#include "lineanalysis/line_recording.h"
#include "support/context_parts.h"

namespace {

namespace lr = line_recording;

// A 4 kHz segment (N = 80) with no current before the step at 200 ms: the change of the
// two-sample sum over one cycle is the sum itself, within 0.2 % of twice the step's peak at this
// rate, so 3 % either side of a threshold is clear of the sampling.
lr::Plan StepAt200ms() {
    lr::Plan plan;
    plan.rates = {4000};
    plan.counts = {2400};
    plan.faults = {{800, 1600}};
    plan.units[0].preCurrent = lr::PhaseSet{};
    return plan;
}

struct Case {
    float ctSecondary;
    double factor;  // twice the step's peak over the threshold
    bool chosen;
};
const Case kCases[] = {
    {1.0f, 1.03, true},
    {1.0f, 0.97, false},
    {5.0f, 1.03, true},
    {5.0f, 0.97, false},
};

std::string Where(const Case& c) {
    return std::to_string(c.ctSecondary) + " A rated, " + std::to_string(c.factor) + " x threshold";
}

// A line unit's jump must exceed 0.4 x the CT secondary rating. The step is the same current in
// all three phases, so the summed current changes three times as much and confirms the jump
// well before the phase currents would: the phase currents' change alone decides.
TEST(DriverScreening, LineUnitJumpAgainstFourTenthsOfTheRating) {
    for (const Case& c : kCases) {
        lr::Plan plan = StepAt200ms();
        lr::UnitSpec& u = plan.units[0];
        u.ctSecondary = c.ctSecondary;
        const lr::Complex i = lr::Polar(0.5 * 0.4 * c.ctSecondary * c.factor, -70.0);
        u.faultCurrent = {i, i, i};
        TempDir dir;
        CFaultAnalyzer a;
        lr::Load(a, dir, plan);
        EXPECT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a)),
                  c.chosen ? 0 : -1)
            << Where(c);
    }
}

// A railway feeder (phases A and B and the return current) is scored against 0.2 x the CT
// secondary rating; its A-B fault current is confirmed by the pair selector either way.
TEST(DriverScreening, TwoPhaseUnitDisturbanceAgainstTwoTenthsOfTheRating) {
    for (const Case& c : kCases) {
        lr::Plan plan = StepAt200ms();
        lr::UnitSpec& u = plan.units[0];
        u.kind = 0;
        u.ctSecondary = c.ctSecondary;
        const lr::Complex i = lr::Polar(0.5 * 0.2 * c.ctSecondary * c.factor, -70.0);
        u.faultCurrent = {i, -i, 0.0};
        TempDir dir;
        CFaultAnalyzer a;
        lr::Load(a, dir, plan);
        MonitoredUnit& unit = a.config.Units[0];
        unit.partialCurrents = 1;
        unit.missingPhaseMask = 0x1011;
        unit.currentPresence = 0x1011;
        EXPECT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a)),
                  c.chosen ? 0 : -1)
            << Where(c);
    }
}

}  // namespace
