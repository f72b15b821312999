// The driver's current-jump measure on the working series alone: a step of one current is found
// where its one-cycle change is confirmed and scored by the largest change of a phase current
// over the cycle after it; a fourth-current step starts the search but scores nothing.
#include "driver/current_jump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

// The search position by position, as the measure defines it: every position's change tested
// against the threshold in every series, the counters stepped one position at a time.
CurrentJump PositionByPosition(const SegmentWork& work, int32_t sampleCount, int32_t N, float threshold) {
    CurrentJump result;
    const int64_t count = std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size());
    const int64_t range = count - (2 * static_cast<int64_t>(N) + 1);
    if (range <= 0 || N < 0) return result;
    int32_t counters[4] = {0, 0, 0, 0};
    int64_t k = 0;
    bool stopped = false;
    for (; k < range && !stopped; ++k) {
        for (int q = 0; q < 4 && !stopped; ++q) {
            const float* x = work.SignalSamples[kIa + q].data();
            const float d = std::fabs(x[k + N + 1] + x[k + N] - x[k] - x[k + 1]);
            if (d > threshold) {
                stopped = ++counters[q] >= 3;
            } else if (counters[q] > 0) {
                --counters[q];
            }
        }
        if (stopped) break;
    }
    if (std::none_of(counters, counters + 4, [](int32_t c) { return c > 0; })) return result;
    result.found = true;
    result.start = static_cast<int32_t>(N + k);
    if (N < 1) {
        result.score = 0.0f;
        return result;
    }
    float largest = 0.0f;
    for (int q = 0; q < 3; ++q) {
        const float* x = work.SignalSamples[kIa + q].data();
        for (int64_t j = 0; j < N; ++j) {
            const int64_t p = result.start + j;
            largest = std::max(largest, std::fabs(x[p + 1] + x[p] - x[p - N] - x[p + 1 - N]));
        }
    }
    result.score = largest;
    return result;
}

// Noise with isolated spikes (one or two positions above the threshold, which count up and
// decay again), bursts that confirm, spikes just before the end of the searched range, NaN
// samples, and every length around whole blocks of positions: the measure gives exactly what
// the position-by-position search gives, on four series and on three phases with their sum.
TEST(CurrentJump, EqualsThePositionByPositionSearch) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::uniform_int_distribution<int> spikes(0, 6);
    int found = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const int N = trial % 3 == 0 ? 20 : trial % 3 == 1 ? 12 : 0;
        const int count = 2 * N + 2 + trial % 97 + (trial % 5 == 0 ? 700 : 0);
        SegmentWork work;
        for (auto& s : work.SignalSamples) {
            s.resize(count);
            for (float& v : s) v = noise(random);
        }
        const int n = spikes(random);
        for (int m = 0; m < n; ++m) {
            const int slot = kIa + static_cast<int>(random() % 4);
            const int at = static_cast<int>(random() % count);
            const int width = 1 + static_cast<int>(random() % 4);
            for (int k = at; k < std::min(count, at + width); ++k) work.SignalSamples[slot][k] += 2.0f;
        }
        // Pairs of short spikes in one series a few positions apart: the counters left by the
        // first are still counting down when the second arrives.
        for (int m = 0; m < 3; ++m) {
            const int slot = kIa + static_cast<int>(random() % 4);
            const int at = static_cast<int>(random() % count);
            const int gap = 3 + static_cast<int>(random() % 30);
            work.SignalSamples[slot][at] += 2.0f;
            if (at + gap < count) work.SignalSamples[slot][at + gap] += 2.0f;
        }
        if (trial % 41 == 0) work.SignalSamples[kIb][count / 2] = std::nanf("");
        const CurrentJump expected = PositionByPosition(work, count, N, 0.4f);
        const CurrentJump jump = MeasureCurrentJump(work, count, N, 0.4f);
        ASSERT_EQ(jump.found, expected.found) << "trial " << trial;
        ASSERT_EQ(jump.start, expected.start) << "trial " << trial;
        ASSERT_EQ(jump.score, expected.score) << "trial " << trial;
        found += jump.found;

        // The phases alone, their sum formed where read: what the search gives with the fill's
        // sum in the fourth slot.
        for (int k = 0; k < count; ++k)
            work.SignalSamples[kI0sum][k] =
                work.SignalSamples[kIa][k] + work.SignalSamples[kIb][k] + work.SignalSamples[kIc][k];
        const float* phases[3] = {work.SignalSamples[kIa].data(), work.SignalSamples[kIb].data(),
                                  work.SignalSamples[kIc].data()};
        const CurrentJump summedExpected = PositionByPosition(work, count, N, 0.4f);
        const CurrentJump summed = MeasureCurrentJump(phases, count, N, 0.4f);
        ASSERT_EQ(summed.found, summedExpected.found) << "trial " << trial;
        ASSERT_EQ(summed.start, summedExpected.start) << "trial " << trial;
        ASSERT_EQ(summed.score, summedExpected.score) << "trial " << trial;
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(found, 200);
    EXPECT_LT(found, 1800);
}

}  // namespace
