// Access to one segment's samples of the recording and its phasor filters: thin wrappers over
// the signal kernels that keep every read inside the recording's arrays and every write inside
// the arrays they are given. Segment is a 0-based position in the recording's Segments, channel
// a 0-based position in its Channels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comtrade/recording.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

// The segment, or null when the recording has no such segment.
const SampleSegment* SegmentOf(const Recording& recording, int32_t segment);

// The recording's samples of a channel over a segment (index 0 = the segment's first sample), or
// null when they do not cover it.
const float* SegmentSamplesOf(const Recording& recording, int32_t channel, int32_t segment);

// The channel's samples of the segment into destination (as many as both hold); zeros for a
// channel whose samples do not cover the segment, nothing for a segment that does not exist.
void CopySegmentSamples(const Recording& recording, int32_t channel, int32_t segment, float* destination,
                        size_t size);
template <typename Series>
void CopySegmentSamples(const Recording& recording, int32_t channel, int32_t segment, Series& destination) {
    CopySegmentSamples(recording, channel, segment, destination.data(), destination.size());
}

// The first position of the segment at which a status channel leaves referenceState (from
// position `from` on for the departure), or 0; 0 too for a channel or segment that does not exist.
int32_t FindStatusChange(const Recording& recording, int32_t channel, int32_t segment,
                         int32_t referenceState);
int32_t FindStatusDeparture(const Recording& recording, int32_t channel, int32_t segment,
                            int32_t referenceState, int32_t from);

// Position in Channels of the status channel whose own number (the .CFG's channel number) is the
// configured number of a unit's status list entry, or -1.
int32_t ResolveStatusChannel(const Recording& recording, int32_t configuredNumber);

// The channel's value at the first sample of the first segment, truncated to an integer (0 if
// none): the reference state against which its changes are sought.
int32_t InitialStatusState(const Recording& recording, int32_t channel);

// Time of a sample of the recording in ms (f32); samples outside the recording read as the
// nearest one, and a recording without times as 0.
float SampleTimeMs(const Recording& recording, int64_t sample);

// Phasor series of samples of a segment over its first min(seg.Count, input.size()) samples, in
// the segment's cycle: re and im at every defined position. Nothing is written when re or im
// cannot hold every defined position.
// The arrays as pointers with their sizes; the series forms take any array of f32 entries.
struct FilterArrays {
    const float* input;
    size_t inputSize;
    float* re;
    size_t reSize;
    float* im;
    size_t imSize;
};
void PhasorFilter(const SampleSegment& seg, const velkorn::signal::LineCycle& cycle,
                  const FilterArrays& arrays);
template <typename In, typename Out>
void PhasorFilter(const SampleSegment& seg, const velkorn::signal::LineCycle& cycle, const In& input, Out& re,
                  Out& im) {
    PhasorFilter(seg, cycle,
                 FilterArrays{input.data(), input.size(), re.data(), re.size(), im.data(), im.size()});
}

}  // namespace velkorn::lineanalysis
