/*
 * Forms a signal slot's samples straight from the recording for the positions asked for. It
 * fetches the three phase pointers of the slot's voltage or current group, then writes the range
 * as a loop difference, a three-phase sum, a copy or zeros.
 */
#include "lineanalysis/slot_samples.h"

#include <algorithm>

#include "lineanalysis/sample_access.h"

namespace velkorn::lineanalysis {

void WriteSlotSamples(const Recording& recording, const SlotSource& source, int slot, int64_t from,
                      int64_t to, float* out) {
    if (from >= to || slot < 0 || slot >= kSignalSlots) return;
    const bool current = slot >= kIa;
    const int base = current ? 3 : 0;
    const float* phase[3];
    for (int q = 0; q < 3; ++q)
        phase[q] = SegmentSamplesOf(recording, source.channels[base + q], source.segment);
    // A phase whose channel does not cover the segment reads as the zeros the fill writes.
    auto at = [&](int p, int64_t k) { return phase[p] ? phase[p][k] : 0.0f; };
    const int q = slot - (current ? kIa : kUa);
    // A loop source overrides the slot's own meaning; its two indexes, 0 to 2, pick phases within
    // the slot's group.
    if (source.loopFirst >= 0 && source.loopSecond >= 0) {
        for (int64_t k = from; k < to; ++k) out[k] = at(source.loopFirst, k) - at(source.loopSecond, k);
    } else if (q == 3) {
        // Both branches add in the same order, as float sums depend on it.
        if (phase[0] && phase[1] && phase[2]) {
            const float *a = phase[0], *b = phase[1], *c = phase[2];
            for (int64_t k = from; k < to; ++k) out[k] = a[k] + b[k] + c[k];
        } else {
            for (int64_t k = from; k < to; ++k) out[k] = at(0, k) + at(1, k) + at(2, k);
        }
    } else if (phase[q]) {
        std::copy(phase[q] + from, phase[q] + to, out + from);
    } else {
        std::fill(out + from, out + to, 0.0f);
    }
}

}  // namespace velkorn::lineanalysis
