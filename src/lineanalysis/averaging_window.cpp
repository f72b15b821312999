#include "lineanalysis/averaging_window.h"

#include <algorithm>

PositionWindow ChooseAveragingWindow(int32_t s, int32_t e, int32_t N, int32_t count, int32_t useWindow,
                                     int32_t& windowStart, int32_t& windowEnd) {
    if (useWindow) {
        // The clamping persists: a later location sees the clamped window.
        windowStart = std::max(windowStart, s);
        windowEnd = std::min(windowEnd, count - N);
        return {windowStart, windowEnd};
    }
    const int32_t h = N / 2;
    const int32_t q = N / 4;
    // The longer the fault lasts, the later and longer the window, always after the
    // first half cycle whose phasors still mix pre-fault samples.
    if (e >= s + 2 * N + h + 5) return {s + h, s + h + N};
    if (e >= s + 2 * N + q + 5) return {s + h, s + q + N};
    if (e >= s + 2 * N + 5) return {s + h, s + N};
    if (e >= s + (3 * N) / 2 + 5) return {s + q, s + h};
    return {s + q, s + q + 5};
}
