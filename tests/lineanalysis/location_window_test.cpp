/*
 * Checks the steps that lead from a fault type to one distance figure: the type code selects a
 * measuring loop, the fault's start and end and the samples per cycle select a range of positions,
 * a caller's window may replace that range, and the mean of the distance series is taken over it.
 * The functions are called directly with small numbers, without a recording or an analysis
 * context. Ranges are half-open throughout, so {3, 4} holds position 3 alone. The two rule tests
 * share one start and cycle length, and their expected positions follow from these.
 */
#include "lineanalysis/location_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using velkorn::lineanalysis::FaultLoop;
using velkorn::lineanalysis::PositionWindow;

// The codes are bit sums: 8 for A, 4 for B, 2 for C and 1 for ground. So 9 is A to ground and 13
// is A and B to ground. For one faulted phase the phase number is that phase; for two it is the
// one left out, as 6 (B and C) gives 1 and 12 (A and B) gives 3. Three-phase faults give 1 with or
// without ground.
TEST(LocationWindowTest, FaultTypesChooseTheirLoopAndPhase) {
    struct Case {
        int32_t type;
        FaultLoop loop;
        int32_t phase;
    };
    const Case cases[] = {
        {9, FaultLoop::kPhaseToGround, 1},     {5, FaultLoop::kPhaseToGround, 2},
        {3, FaultLoop::kPhaseToGround, 3},     {6, FaultLoop::kPhaseToPhase, 1},
        {10, FaultLoop::kPhaseToPhase, 2},     {12, FaultLoop::kPhaseToPhase, 3},
        {7, FaultLoop::kTwoPhaseToGround, 1},  {11, FaultLoop::kTwoPhaseToGround, 2},
        {13, FaultLoop::kTwoPhaseToGround, 3}, {14, FaultLoop::kThreePhase, 1},
        {15, FaultLoop::kThreePhase, 1},
    };
    for (const Case& c : cases) {
        FaultLoop loop = FaultLoop::kThreePhase;
        // Zero is not a valid phase, so a call that returned true without setting the phase would
        // fail the comparison below.
        int32_t phase = 0;
        ASSERT_TRUE(velkorn::lineanalysis::FaultLoopOf(c.type, loop, phase)) << c.type;
        EXPECT_EQ(loop, c.loop) << c.type;
        EXPECT_EQ(phase, c.phase) << c.type;
    }
    // These codes name no loop: nothing at all, ground alone, one phase without ground, and values
    // outside the four bits.
    for (int32_t type : {0, 1, 2, 4, 8, 16, -3}) {
        FaultLoop loop;
        int32_t phase = 0;
        EXPECT_FALSE(velkorn::lineanalysis::FaultLoopOf(type, loop, phase)) << type;
    }
}

// N = 40 keeps the rules apart (half 20, quarter 10, 1.5 cycles 60); fault start 100.
constexpr int32_t kS = 100, kN = 40;

// A longer fault allows a later and longer window, away from the inception. The ends are chosen in
// neighbouring pairs such as 205 and 204, so a threshold moved by one position fails a row. With s
// = 100 and N = 40 the first threshold is 100 + 80 + 20 + 5 = 205.
TEST(LocationWindowTest, DefaultMethodRulesAtTheirBoundaries) {
    struct Case {
        int32_t end;
        int32_t begin, stop;
    };
    const Case cases[] = {
        {1000, 120, 160},                   // long fault: one cycle from half a cycle after the start
        {205, 120, 160},                    // s + 2N + N/2 + 5
        {204, 120, 150},                    // s + 2N + N/4 + 5 .. : N + N/4 - N/2 positions
        {195, 120, 150},  {194, 120, 140},  // s + 2N + 5 ..
        {185, 120, 140},  {184, 110, 120},  // s + 3N/2 + 5 ..
        {165, 110, 120},  {164, 110, 115},  // shorter: five positions from a quarter cycle
        {0, 110, 115},
    };
    for (const Case& c : cases) {
        const PositionWindow w = velkorn::lineanalysis::DefaultMethodWindow(kS, c.end, kN);
        EXPECT_EQ(w.begin, c.begin) << c.end;
        EXPECT_EQ(w.end, c.stop) << c.end;
    }
    // 1.5 cycles by integer division: N = 25 gives 37.
    EXPECT_EQ(velkorn::lineanalysis::DefaultMethodWindow(0, 37 + 5, 25).end, 12);
    // An odd cycle length exposes the rounding. With N = 25 a quarter is 6 and a half is 12; at
    // end 42 the window still reaches the half cycle, at 41 it falls back to five positions from
    // 6, ending at 11. Rounding 37.5 up to 38 would move the threshold to 43 and break the line
    // above.
    EXPECT_EQ(velkorn::lineanalysis::DefaultMethodWindow(0, 37 + 4, 25).end, 6 + 5);
}

TEST(LocationWindowTest, ResistanceMethodRulesAtTheirBoundariesPerLoop) {
    struct Case {
        FaultLoop loop;
        int32_t end;
        int32_t begin, stop;
    };
    const FaultLoop g = FaultLoop::kPhaseToGround, pp = FaultLoop::kPhaseToPhase,
                    ppg = FaultLoop::kTwoPhaseToGround, ppp = FaultLoop::kThreePhase;
    // Most thresholds differ by loop in their margin alone, five positions for phase to ground
    // against two for the others. A two-phase fault ending at 192 therefore already gets 120 to
    // 150, while a ground fault ending at 194 still gets 120 to 140.
    const Case cases[] = {
        {g, 222, 140, 180},                        // s + 3N + 2: the second cycle after the start
        {pp, 222, 140, 180},  {g, 221, 140, 160},  // s + 2N + N/2 + 2
        {pp, 202, 140, 160},  {g, 201, 120, 150},  // s + 2N + N/4 + 5 for the ground loop ...
        {g, 195, 120, 150},   {g, 194, 120, 140},   {pp, 192, 120, 150},  // ... + 2 for the others
        {ppg, 192, 120, 150}, {pp, 191, 120, 140},  {g, 185, 120, 140},   // s + 2N + 5 / + 2
        {g, 184, 110, 120},   {ppp, 182, 120, 140}, {ppp, 181, 110, 120},
        {g, 165, 110, 120},  // s + 3N/2 + 5 / + 2
        {g, 164, 110, 115},   {ppg, 162, 110, 120}, {ppg, 161, 110, 115},
        {pp, 162, 110, 120},  {pp, 161, 110, 142},  // a short phase-to-phase fault: from N/4 to N + 2
        {ppp, 0, 110, 115},
    };
    for (const Case& c : cases) {
        const PositionWindow w = velkorn::lineanalysis::ResistanceMethodWindow(kS, c.end, kN, c.loop);
        EXPECT_EQ(w.begin, c.begin) << static_cast<int>(c.loop) << " " << c.end;
        EXPECT_EQ(w.end, c.stop) << static_cast<int>(c.loop) << " " << c.end;
    }
}

// Adding part of a cycle to a start near INT32_MAX, or taking the length from INT32_MIN to
// INT32_MAX, does not fit 32 bits, and signed overflow is undefined in C++. The sums need a wider
// type and the result has to be limited to the int32_t range.
TEST(LocationWindowTest, ExtremeStartsAndEndsDoNotOverflow) {
    const PositionWindow w = velkorn::lineanalysis::DefaultMethodWindow(INT32_MAX - 3, INT32_MAX, 400);
    EXPECT_EQ(w.end, INT32_MAX);
    const PositionWindow v =
        velkorn::lineanalysis::ResistanceMethodWindow(INT32_MIN, INT32_MAX, 400, FaultLoop::kPhaseToPhase);
    EXPECT_LT(v.begin, v.end);
}

TEST(LocationWindowTest, CallerWindowIsClampedToTheFaultAndTheLastPhasorPersistently) {
    CallOptions options;
    // This range lies outside the limits of 100 and 380 used below and still comes back unchanged,
    // which shows that only a caller's window is clamped.
    const PositionWindow automatic{7, 9};
    options.UseWindow = 0;
    options.WindowStart = 5;
    options.WindowEnd = 5000;
    PositionWindow w = velkorn::lineanalysis::ChooseWindow(options, automatic, 100, 400, 20);
    EXPECT_EQ(w.begin, 7);
    EXPECT_EQ(w.end, 9);
    EXPECT_EQ(options.WindowStart, 5);  // untouched without UseWindow
    EXPECT_EQ(options.WindowEnd, 5000);

    options.UseWindow = 1;
    w = velkorn::lineanalysis::ChooseWindow(options, automatic, 100, 400, 20);
    EXPECT_EQ(w.begin, 100);
    // The upper limit is 400 - 20 = 380, one cycle before the end, because a phasor needs a full
    // cycle of samples.
    EXPECT_EQ(w.end, 380);
    // The clamped values are written back into the options, so whoever reads them afterwards sees
    // the window in use and not the one asked for.
    EXPECT_EQ(options.WindowStart, 100);
    EXPECT_EQ(options.WindowEnd, 380);
    // A window inside the fault is kept as given.
    options.WindowStart = 150;
    options.WindowEnd = 170;
    w = velkorn::lineanalysis::ChooseWindow(options, automatic, 100, 400, 20);
    EXPECT_EQ(w.begin, 150);
    EXPECT_EQ(w.end, 170);
}

TEST(LocationWindowTest, MeanUsesOnlyComputedFinitePositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> d = {nan, nan, 10.0f, 12.0f, inf, 14.0f, 30.0f};
    // Computed from 2 to 6 (exclusive): 30 at position 6 lies beyond.
    EXPECT_FLOAT_EQ(velkorn::lineanalysis::WindowMean(d, {0, 100}, 2, 6), 12.0f);
    EXPECT_FLOAT_EQ(velkorn::lineanalysis::WindowMean(d, {3, 4}, 2, 6), 12.0f);
    // The computed end of 100 exceeds the seven values, so the series' own size has to limit the
    // read as well. The infinite value is left out of both sum and count: (10 + 12 + 14 + 30) / 4
    // = 16.5.
    EXPECT_FLOAT_EQ(velkorn::lineanalysis::WindowMean(d, {2, 7}, 2, 100), 16.5f);
    // From here on no usable position remains, and the answer is a plain 0 instead of the NaN that
    // dividing by a count of zero would give.
    EXPECT_EQ(velkorn::lineanalysis::WindowMean(d, {4, 5}, 2, 6), 0.0f);   // only an infinite value
    EXPECT_EQ(velkorn::lineanalysis::WindowMean(d, {5, 5}, 2, 6), 0.0f);   // empty
    EXPECT_EQ(velkorn::lineanalysis::WindowMean(d, {5, 3}, 2, 6), 0.0f);   // reversed
    EXPECT_EQ(velkorn::lineanalysis::WindowMean(d, {6, 50}, 2, 6), 0.0f);  // beyond the computed part
    EXPECT_EQ(velkorn::lineanalysis::WindowMean(d, {-50, 2}, 2, 6), 0.0f);
    EXPECT_EQ(velkorn::lineanalysis::WindowMean({}, {0, 5}, 0, 5), 0.0f);
}

TEST(LocationWindowTest, MeanOfASeriesStartingLaterReadsTheSamePositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> whole = {nan, nan, 10.0f, 12.0f, inf, 14.0f, 30.0f};
    // Element 0 of this copy is position 3. Windows and computed limits stay in segment positions,
    // and the extra argument of WindowMean tells it where the series begins.
    const std::vector<float> fromThree(whole.begin() + 3, whole.end());
    const velkorn::lineanalysis::PositionWindow windows[] = {{0, 100}, {3, 4},  {2, 7},
                                                             {4, 6},   {6, 50}, {5, 3}};
    for (const auto& w : windows)
        for (int32_t end : {6, 7, 100}) {
            // Positions before the series' first one are not computed in it.
            const float expected =
                velkorn::lineanalysis::WindowMean(whole, {std::max(w.begin, 3), w.end}, 2, end);
            // Exact equality is fair because both calls add the same values. For {0, 100} with end
            // 6 the positions 3 and 5 count: (12 + 14) / 2 = 13.
            EXPECT_EQ(velkorn::lineanalysis::WindowMean(fromThree, 3, w, 2, end), expected)
                << w.begin << ".." << w.end << " to " << end;
        }
}

}  // namespace
