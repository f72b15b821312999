/*
 * Checks how a computed fault distance is judged against the line length: plausible, outside the
 * line, or so far out that it is treated separately. One table drives all three functions, and the
 * pulled-in value is checked only for distances that are not outside.
 */
#include "lineanalysis/distance_range.h"

#include <gtest/gtest.h>

namespace {

using velkorn::lineanalysis::DistanceFarOutside;
using velkorn::lineanalysis::DistanceOutsideLine;
using velkorn::lineanalysis::PullIntoLine;

struct RangeCase {
    float distance, length;
    bool outside, farOutside;
    float reported;  // after pulling a plausible distance onto the line
};

TEST(DistanceRangeTest, PlausibleDistancesArePulledOntoTheLine) {
    // On a length of 100, -10 is still pulled in, to 0.1, while -10.5 is outside and -20.5 far
    // outside as well. A distance of 105 becomes 0.5 + 98.95 = 99.45.
    const RangeCase cases[] = {
        {300.0f, 100.0f, true, false, 0.0f},  // 3 L: outside wording, kept as it is
        {1300.0f, 100.0f, true, true, 0.0f},  // 13 L: another object
        {130.0f, 100.0f, false, false, 100.0f / 130.0f + 2.0f + 98.0f},
        {-4.0f, 100.0f, false, false, 0.04f},
        {105.0f, 100.0f, false, false, 0.5f + 98.95f},
        {100.5f, 100.0f, false, false, 100.5f},  // below L + 1
        {115.0f, 100.0f, false, false, 100.0f / 115.0f + 2.0f + 98.45f},
        {103.0f, 100.0f, false, false, 0.3f + 98.97f},
        {201.0f, 200.0f, false, false, 200.0f - 1.005f},                 // beyond L + 1, below 1.01 L
        {150.0f, 100.0f, false, false, 100.0f / 150.0f + 2.0f + 98.0f},  // 1.5 L still plausible
        {-10.0f, 100.0f, false, false, 0.1f},
        {-10.5f, 100.0f, true, false, 0.0f},
        {-20.5f, 100.0f, true, true, 0.0f},
        {42.0f, 100.0f, false, false, 42.0f},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(DistanceOutsideLine(c.distance, c.length), c.outside) << c.distance;
        EXPECT_EQ(DistanceFarOutside(c.distance, c.length), c.farOutside) << c.distance;
        // Outside rows hold 0.0f merely as a filler, which is not compared.
        if (!c.outside) {
            EXPECT_NEAR(PullIntoLine(c.distance, c.length), c.reported, 1e-4f) << c.distance;
        }
    }
}

}  // namespace
