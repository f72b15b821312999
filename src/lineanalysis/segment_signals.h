// The segment filter stage's primitives: the segment in hand, the eight analysed signals of it
// (bus voltages, their sum, phase currents, their sum) copied from the bound channels, their
// phasor series over the whole segment and their RMS and impedance series. The steps reach them
// through the fills and reads of signal_evaluation.h.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// Segments recorded below this rate hold too few samples per cycle for the analyses: neither the
// faulted-unit search nor the unit analyses read them.
constexpr int32_t kLowestAnalysedRate = 600;

// Makes seg, of the given cycle (comtrade::CycleOfSegment), the segment in hand: writes
// SegmentLength (its sample count), Cycle and SamplesPerCycle, the only writer of the three, and
// sets the work's filter to its cycle.
void BeginSegment(SegmentWork& work, const SampleSegment& seg, const velkorn::signal::LineCycle& cycle);

// Begins the segment and writes the eight SignalSamples slots from the channels bound in
// work.BoundChannels (bus voltages A, B, C, phase currents A, B, C) and their sums; the phasor
// series are left as they are. Nothing for a segment that does not exist.
void FillSegmentSamples(const Recording& recording, int32_t segment, SegmentWork& work);

// FillSegmentSamples and every slot's phasor series over the whole segment: the fill that both
// evaluations make where a step reads every series whole.
void FillSegmentSignals(const Recording& recording, int32_t segment, SegmentWork& work);

// The sums of a unit with some phases instrumented over the first count samples: the bus
// voltages' sum always; the return current (the sum of the present phase currents: no
// configuration names a channel for it) when the presence bits name it.
void DerivePresentSlotSums(SegmentWork& work, size_t count, uint16_t presence);

// RMS series of the eight slots and the four impedance magnitudes (voltage over current of each
// phase and of the sums) at positions 0 .. count-N-1, bounded by the series, from the phasor
// series as they stand.
void FillRmsSeries(SegmentWork& work, int32_t count, int32_t samplesPerCycle);

// The RMS values of the eight slots at one position from their phasors as they stand, as
// FillRmsSeries writes them.
void FillRmsAt(SegmentWork& work, int32_t position);

// The nearest position of the segment in hand at which a phasor was formed (0 .. count-N-1).
int32_t PhasorPosition(const SegmentWork& work, int64_t position);

}  // namespace velkorn::lineanalysis
