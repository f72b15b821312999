// The driver's current-jump measure on the working series alone: a step of one current is found
// where its one-cycle change is confirmed and scored by the largest change of a phase current
// over the cycle after it; a fourth-current step starts the search but scores nothing.
#include "driver/current_jump.h"

#include <gtest/gtest.h>

namespace {

using velkorn::driver::CurrentJump;
using velkorn::driver::MeasureCurrentJump;

// 600 samples in each current slot, one of them stepping from 0 to `height` at sample 200.
SegmentWork StepIn(int slot, float height) {
    SegmentWork work;
    for (auto& s : work.SignalSamples) s.assign(600, 0.0f);
    for (int k = 200; k < 600; ++k) work.SignalSamples[slot][k] = height;
    return work;
}

TEST(CurrentJump, AStepIsFoundAndScoredByItsOneCycleChange) {
    struct Case {
        const char* name;
        int slot;
        float height, threshold;
        bool found;
        int32_t start;
        float score;
    };
    // N = 20: the two-sample sum changes by the step from position 179 on (x[k+N+1] is the first
    // sample of the step), by twice the step from 180 on; the third position over 0.4 confirms.
    const Case cases[] = {
        {"phase A step", kIa, 3.0f, 0.4f, true, 20 + 181, 6.0f},
        {"phase C step", kIc, 2.0f, 0.4f, true, 20 + 181, 4.0f},
        {"fourth current only", kI0sum, 3.0f, 0.4f, true, 20 + 181, 0.0f},
        {"below the threshold", kIa, 3.0f, 7.0f, false, 0, -10.0f},
    };
    for (const Case& c : cases) {
        const CurrentJump jump = MeasureCurrentJump(StepIn(c.slot, c.height), 600, 20, c.threshold);
        EXPECT_EQ(jump.found, c.found) << c.name;
        EXPECT_EQ(jump.start, c.start) << c.name;
        EXPECT_FLOAT_EQ(jump.score, c.score) << c.name;
    }
}

TEST(CurrentJump, TooFewSamplesForTwoCyclesAndOneMoreGiveNothing) {
    const CurrentJump jump = MeasureCurrentJump(StepIn(kIa, 3.0f), 41, 20, 0.4f);
    EXPECT_FALSE(jump.found);
    EXPECT_EQ(jump.score, -10.0f);
}

}  // namespace
