// The samples of a signal slot as the fill of a segment writes them, at chosen positions: a bound
// channel's samples, the sum of the three phases (the zero-sequence slots) or, for the direction
// check's loop, the difference of two phases.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Writes positions from .. to-1 of the slot's samples into out[from .. to-1], each value with the
// bits the fill gives it: the channel's sample (0 where the channel does not cover the segment),
// the phases summed A + B + C in that order, or the loop's phases subtracted. The caller keeps
// the positions inside the segment and inside out.
void WriteSlotSamples(const Recording& recording, const SlotSource& source, int slot, int64_t from,
                      int64_t to, float* out);

}  // namespace velkorn::lineanalysis
