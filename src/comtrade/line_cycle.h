// The power-system cycle the analyses take for a recording's segments: the one place where the
// samples per cycle are derived, from a segment's rate and the recording's analysed frequency.
#pragma once

#include "comtrade/recording.h"
#include "signal/phasor_filter.h"

namespace velkorn::comtrade {

// Line frequencies the analyses take from a recording; outside them (or unreadable) the
// recording is analysed at the nominal 50 Hz.
inline constexpr float kLowestLineFrequency = 40.0f;
inline constexpr float kHighestLineFrequency = 70.0f;

// The frequency at which the analyses take one cycle of a recording: its .CFG's line frequency
// when it lies in 40 .. 70 Hz, otherwise 50 Hz.
float AnalysedLineFrequency(const Recording& recording);

// The cycle of one of the recording's segments.
velkorn::signal::LineCycle CycleOfSegment(const Recording& recording, const SampleSegment& segment);

}  // namespace velkorn::comtrade
