/*
 * Chooses the frequency at which a recording is analysed and derives a segment's cycle from it.
 */
#include "comtrade/line_cycle.h"

namespace velkorn::comtrade {

float AnalysedLineFrequency(const Recording& recording) {
    const float f = recording.LineFrequencyHz;
    // A NaN fails both comparisons and so also gets the nominal frequency.
    if (f >= kLowestLineFrequency && f <= kHighestLineFrequency) return f;
    return velkorn::signal::kNominalFrequency;
}

velkorn::signal::LineCycle CycleOfSegment(const Recording& recording, const SampleSegment& segment) {
    return velkorn::signal::CycleOf(segment.Rate, AnalysedLineFrequency(recording));
}

}  // namespace velkorn::comtrade
