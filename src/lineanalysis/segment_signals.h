// The segment filter stage: the segment in hand, the eight analysed signals of it (bus voltages,
// their sum, phase currents, their sum), their phasor series and their RMS and impedance series.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Segments recorded below this rate hold too few samples per cycle for the analyses: neither the
// faulted-unit search nor the unit analyses read them.
constexpr int32_t kLowestAnalysedRate = 600;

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

// The signals of the segment in hand for the screening: those of FillSegmentSignalsWhereRead,
// except that with the default evaluation the slots' samples are owed too (SamplesOwed) and none
// is written: the screening writes the positions each of its steps reads with WriteOwedSamples
// (or reads a channel's own samples in place), and FormOwedSamples writes the rest before any
// other step reads the slots. Slots of unequal lengths are filled whole.
void FillScreeningSignals(const Recording& recording, int32_t segment, SegmentWork& work);

// Writes positions from .. to-1 of every slot's owed samples (those of them that are owed), each
// with the bits the fill gives it; the samples stay owed.
void WriteOwedSamples(const Recording& recording, SegmentWork& work, int64_t from, int64_t to);

// Writes every slot's owed samples whole: afterwards every slot holds what the straightforward
// fill leaves in it and nothing is owed.
void FormOwedSamples(const Recording& recording, SegmentWork& work);

// The owed samples of a slot that are a bound channel's own, in place in the recording (index
// 0 = the segment's first sample); null when the slot owes nothing or owes a sum, a loop or the
// zeros of a channel that does not cover the segment.
const float* OwedSamplesInPlace(const Recording& recording, const SegmentWork& work, int slot);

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

// RMS series of the eight slots and the four impedance magnitudes (voltage over current of each
// phase and of the sums) at positions 0 .. count-N-1, bounded by the series, from the phasor
// series as they stand.
void FillRmsSeries(SegmentWork& work, int32_t count, int32_t samplesPerCycle);

// The RMS values of the eight slots at one phasor position, their phasors formed there first, as
// FillRmsSeries writes them; nothing with the whole-series evaluation, whose FillRmsSeries has
// written every position.
void FormRmsAt(SegmentWork& work, int32_t position);

// The nearest position of the segment in hand at which a phasor was formed (0 .. count-N-1).
int32_t PhasorPosition(const SegmentWork& work, int64_t position);

}  // namespace velkorn::lineanalysis
