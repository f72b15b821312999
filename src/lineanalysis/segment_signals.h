// The segment filter stage: the segment in hand, the eight analysed signals of it (bus voltages,
// their sum, phase currents, their sum), their phasor series and their RMS and impedance series.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Makes seg the segment in hand: writes SegmentLength (its sample count) and SamplesPerCycle
// (rate / 50, truncating), the only writer of the two, and sets the work's filter to its rate.
void BeginSegment(SegmentWork& work, const SampleSegment& seg);

// Reads the recording's samples of the segment through the channels bound in work.BoundChannels
// (bus voltages A, B, C, phase currents A, B, C); begins the segment and writes the eight
// SignalSamples slots and their PhasorRe and PhasorIm series. Nothing for a segment that does
// not exist.
void FillSegmentSignals(const Recording& recording, int32_t segment, SegmentWork& work);

// The samples of FillSegmentSignals only: begins the segment and writes the eight SignalSamples
// slots; the phasor series are left as they are.
void FillSegmentSamples(const Recording& recording, int32_t segment, SegmentWork& work);

// The signals of the segment in hand for steps that form the phasors they read: with the
// whole-series evaluation FillSegmentSignals, otherwise FillSegmentSamples with every slot's
// whole series owed, and each step then forms the positions it reads with FormPhasors.
void FillSegmentSignalsWhereRead(const Recording& recording, int32_t segment, SegmentWork& work);

// Forms the phasors of one slot at positions first .. last (bounded by the defined positions
// of the segment in hand and by the series) from its samples, each value bit for bit as the
// whole-series filter gives it; nothing with the whole-series evaluation, where they are formed.
void FormPhasors(SegmentWork& work, int slot, int64_t first, int64_t last);

// Notes that the whole-series evaluation would now have filtered the slot's samples over the
// segment in hand (the bound channels' samples; loopFirst/loopSecond >= 0 for the direction
// check's loop of two phases) and that the default one has not: the series is owed.
void OweWholeSeries(const Recording& recording, SegmentWork& work, int slot, int32_t segment,
                    int loopFirst = -1, int loopSecond = -1);

// Notes that the slot's whole series over the segment has been formed (by the filter
// of its samples), and forms the parts of owed earlier series that still show beyond it.
void WholeSeriesFormed(const Recording& recording, SegmentWork& work, int slot, int32_t segment);

// Forms every part of the owed series that still shows in the slot's phasor arrays, without
// touching its samples or the segment in hand: for a step that reads the slot's arrays without
// forming them. Afterwards the arrays hold what the whole-series evaluation leaves there.
void FormOwedSeries(const Recording& recording, SegmentWork& work, int slot);

// The RMS values of the eight slots at one phasor position, their phasors formed there first, as
// FillRmsSeries writes them; nothing with the whole-series evaluation, whose FillRmsSeries has
// written every position.
void FormRmsAt(SegmentWork& work, int32_t position);

int32_t PhasorPosition(const SegmentWork& work, int64_t position);

}  // namespace velkorn::lineanalysis
