/*
 * Checks the disturbance threshold derived from a current rating, then runs a table of line states
 * through the fault-current and healthy-load screens, each judged against the same pre-fault load.
 */
#include "lineanalysis/disturbance_screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkorn::lineanalysis {
namespace {

TEST(DisturbanceThreshold, ATenthOfTheRatedCurrentOfEveryRating) {
    EXPECT_FLOAT_EQ(DisturbanceThreshold(1.0f), 0.1f);
    EXPECT_FLOAT_EQ(DisturbanceThreshold(5.0f), 0.5f);
    EXPECT_FLOAT_EQ(DisturbanceThreshold(10.0f), 1.0f);
    // Without a usable rating, the 5 A transformer's.
    EXPECT_FLOAT_EQ(DisturbanceThreshold(NAN), 0.5f);
    // Zero takes the same fallback as NaN; a tenth of it would leave no margin at all.
    EXPECT_FLOAT_EQ(DisturbanceThreshold(0.0f), 0.5f);
}

// Load before the fault: 57.7 V and 0.8 A in every phase.
LineState Load() { return {{57.7f, 57.7f, 57.7f}, {0.8f, 0.8f, 0.8f}}; }

// The two expectations are separate because the screens are not opposites: one phase at 49.0 V
// with unchanged current is neither fault current nor healthy load.
struct ScreenCase {
    const char* what;
    LineState now;
    bool faultCurrent;
    bool healthy;
};

class Screen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screen, FaultCurrentAndHealthyLoad) {
    const ScreenCase& c = GetParam();
    // With a margin of 0.5 A over the 0.8 A load, 1.31 A in one phase counts as fault current and
    // 1.3 A does not; a fall to zero does not either.
    EXPECT_EQ(CarriesFaultCurrent(c.now, Load(), 0.5f), c.faultCurrent) << c.what;
    EXPECT_EQ(IsHealthyLoad(c.now, Load(), 0.5f), c.healthy) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    States, Screen,
    ::testing::Values(
        ScreenCase{"load back", {{57.5f, 57.6f, 57.7f}, {0.8f, 0.8f, 0.8f}}, false, true},
        ScreenCase{"load within the margin", {{57.7f, 57.7f, 57.7f}, {1.3f, 0.8f, 0.8f}}, false, true},
        ScreenCase{"breaker open", {{57.7f, 57.7f, 57.7f}, {0.0f, 0.0f, 0.0f}}, false, true},
        ScreenCase{"phase B fault current", {{57.7f, 40.0f, 57.7f}, {0.8f, 3.0f, 0.8f}}, true, false},
        ScreenCase{"just above the margin", {{57.7f, 57.7f, 57.7f}, {0.8f, 0.8f, 1.31f}}, true, false},
        ScreenCase{"voltage 15 % down", {{57.7f, 57.7f, 49.0f}, {0.8f, 0.8f, 0.8f}}, false, false},
        ScreenCase{"voltage 5 % down", {{57.7f, 54.8f, 57.7f}, {0.8f, 0.8f, 0.8f}}, false, true}));

}  // namespace
}  // namespace velkorn::lineanalysis
