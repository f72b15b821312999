// The window of phasor positions over which a reactance-type location averages its
// per-position distances: fitted to the fault's duration, or the caller's own window.
#pragma once

#include <cstdint>

struct PositionWindow {
    int32_t begin = 0;  // first position
    int32_t end = 0;    // one past the last; begin >= end means empty
};

// s: fault start, e: fault end, N: samples per cycle, count: the segment's sample count.
// With useWindow the caller's window is clamped to [s, count - N) and written back.
PositionWindow ChooseAveragingWindow(int32_t s, int32_t e, int32_t N, int32_t count, int32_t useWindow,
                                     int32_t& windowStart, int32_t& windowEnd);
