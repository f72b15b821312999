// The bookkeeping of the evaluation that forms the segment's series where they are read: which
// whole-segment phasor series show in each slot's arrays and are not formed there yet (owed),
// which samples the screening's fill has not written yet, and the forming of both at the
// positions a read asks for. Only the fills and the evaluations use it; the whole-series
// evaluation owes nothing, so every step here leaves its work as it is.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Positions the whole-series filter of a segment writes into a slot's arrays: none when the
// arrays cannot hold them (the filter then writes nothing).
int32_t CoverOf(const Recording& recording, const SegmentWork& work, int slot, const SampleSegment& seg);

// Before a fill that writes positions 0 .. count-1 of every slot: samples owed by an earlier fill
// that it covers are superseded, and owed samples beyond it are written first, since they show
// past the new ones.
void SettleOwedSamples(SegmentWork& work, size_t count);

// Writes positions from .. to-1 of the slot's owed samples (when they are owed), each with the
// bits the fill gives it; the samples stay owed.
void WriteOwedSamples(SegmentWork& work, int slot, int64_t from, int64_t to);

// Writes every slot's owed samples whole: afterwards every slot holds what the straightforward
// fill leaves in it and nothing is owed.
void FormOwedSamples(SegmentWork& work);

// The owed samples of a slot that are a bound channel's own, in place in the recording (index
// 0 = the segment's first sample); null when the slot owes nothing or owes a sum, a loop or the
// zeros of a channel that does not cover the segment.
const float* OwedSamplesInPlace(const SegmentWork& work, int slot);

// Notes that the whole-series evaluation would now have filtered the slot's samples over the
// segment in hand (the bound channels' samples; loopFirst/loopSecond >= 0 for the direction
// check's loop of two phases) and that they have not been: the series is owed.
void OweWholeSeries(const Recording& recording, SegmentWork& work, int slot, int32_t segment,
                    int loopFirst = -1, int loopSecond = -1);

// Every slot's whole series over the segment owed, as the whole-series evaluation would now
// form it from the slot's samples.
void OweSegmentSeries(const Recording& recording, int32_t segment, SegmentWork& work);

// Notes that the slot's whole series over the segment has been formed (by the filter of its
// samples), and forms the parts of owed earlier series that still show beyond it.
void WholeSeriesFormed(const Recording& recording, SegmentWork& work, int slot, int32_t segment);

// Forms every part of the owed series that still shows in the slot's phasor arrays, without
// touching its samples or the segment in hand. Afterwards the arrays hold what the whole-series
// evaluation leaves there.
void FormOwedSeries(const Recording& recording, SegmentWork& work, int slot);

// Forms the phasors of one slot at positions first .. last (bounded by the defined positions
// of the segment in hand and by the series) from its samples, each value bit for bit as the
// whole-series filter gives it, when the newest series of the slot is owed.
void FormPhasors(SegmentWork& work, int slot, int64_t first, int64_t last);

}  // namespace velkorn::lineanalysis
