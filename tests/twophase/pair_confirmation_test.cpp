// How long a change must last before the two-phase detectors confirm it: a short burst on
// phase A of an otherwise quiet current, lasting one position fewer or exactly as many as the
// confirmation needs, with the counter free to run back to zero between the bursts it causes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "twophase/pair_analyses.h"

namespace {

namespace tp = velkorn::twophase;

constexpr int32_t kN = 16;       // samples per cycle
constexpr int32_t kCount = 200;  // samples of the segment
constexpr int32_t kBurst = 100;  // first sample of the burst
constexpr float kHeight = 10.0f;

// Phase A carries kHeight over samples kBurst .. kBurst + length - 1 and nothing elsewhere.
SegmentWork BurstOnPhaseA(int32_t length) {
    SegmentWork work;
    work.BufferLength = kCount;
    work.SamplesPerCycle = kN;
    work.SegmentLength = kCount;
    for (auto& series : work.SignalSamples) series.assign(kCount, 0.0f);
    for (int32_t j = kBurst; j < kBurst + length; ++j) work.SignalSamples[kIa][j] = kHeight;
    return work;
}

// The start detector compares |x[i+2N] - x[i+N]| with |x[i+N] - x[i]|: a burst of L samples
// (L < N/2) gives L positions of change as it enters x[i+2N], and L more, a cycle later, as it
// leaves through x[i]. Confirmed at the third position, i = kBurst - 2N + 2, which reports the
// start i - 3 + 2N.
TEST(PairDisturbanceConfirmation, StartNeedsThreeConsecutivePositionsOfChange) {
    struct Case {
        int32_t burst;  // samples, = positions of change in a row
        int32_t start;  // 0: none
    };
    const Case cases[] = {{1, 0}, {2, 0}, {3, kBurst - 1}, {4, kBurst - 1}};
    const SampleSegment segment{4000, kCount, 0, kCount - 1};
    for (const Case& c : cases) {
        const SegmentWork work = BurstOnPhaseA(c.burst);
        // Rated 5 A: threshold 1 A, far below the burst.
        EXPECT_EQ(tp::DetectPairDisturbanceStart(work, segment, 0x0001, 5.0f), c.start)
            << "burst of " << c.burst << " samples";
    }
}

// The driver's score uses the change of the two-sample sum over a cycle: a burst of L samples
// gives L + 1 positions of change in a row (as it enters x[i+N]) and again a cycle later.
// Confirmed at the third, i = kBurst - 1 - N + 2, whose start is i + N = kBurst + 1; unconfirmed
// bursts leave the counters at zero by the end, so no change is reported.
TEST(PairDisturbanceConfirmation, ScoreNeedsThreeConsecutivePositionsOfChange) {
    struct Case {
        int32_t burst;
        bool found;
        int32_t start;
    };
    const Case cases[] = {{1, false, 0}, {2, true, kBurst + 1}, {3, true, kBurst + 1}};
    for (const Case& c : cases) {
        const SegmentWork work = BurstOnPhaseA(c.burst);
        const tp::PairDisturbance d = tp::MeasurePairDisturbance(work, kCount, kN, 1.0f, 0x0011);
        const std::string where = "burst of " + std::to_string(c.burst) + " samples";
        EXPECT_EQ(d.found, c.found) << where;
        if (!c.found) {
            EXPECT_EQ(d.score, -10.0f) << where;
            continue;
        }
        EXPECT_EQ(d.start, c.start) << where;
        // The largest change over the cycle from the confirmation: both burst samples in the sum.
        EXPECT_EQ(d.score, std::min(c.burst, 2) * kHeight) << where;
    }
}

}  // namespace
