// The segment filter stage: the segment in hand, the eight analysed signals of it (bus voltages,
// their sum, phase currents, their sum), their phasor series and their RMS and impedance series.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Makes seg the segment in hand: writes SegmentLength (its sample count) and SamplesPerCycle
// (rate / 50, truncating). The only writer of the two.
void BeginSegment(SegmentWork& work, const SampleSegment& seg);

// Reads the recording's samples of the segment through the channels bound in work.BoundChannels
// (bus voltages A, B, C, phase currents A, B, C); begins the segment and writes the eight
// SignalSamples slots and their PhasorRe and PhasorIm series. Nothing for a segment that does
// not exist.
void FillSegmentSignals(const Recording& recording, int32_t segment, SegmentWork& work);

// Reads the phasors of the eight slots at positions 0 .. count-samplesPerCycle-1 (bounded by the
// series) and writes their SignalRms and the four ImpedanceMagnitude series (|U| / |I| of A, B,
// C and the sums) there.
void FillRmsSeries(SegmentWork& work, int32_t count, int32_t samplesPerCycle);

// The nearest position of the segment in hand at which a phasor was formed
// (0 .. SegmentLength-SamplesPerCycle-1, bounded by the series).
int32_t PhasorPosition(const SegmentWork& work, int64_t position);

}  // namespace velkorn::lineanalysis
