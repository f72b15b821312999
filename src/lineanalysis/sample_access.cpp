/*
 * Turns segment and channel positions into bounds-checked reads of the recording. The pointer
 * read, the copy and the status searches go through SegmentOf and then ChannelCovers, so a bad
 * index or a segment that overruns the channel's array ends in null, zeros or 0 instead of a read
 * outside it. PhasorFilter likewise checks its arrays before it calls the signal kernel. No state
 * is kept here, and returned pointers refer to the recording's own arrays.
 */
#include "lineanalysis/sample_access.h"

#include <algorithm>

#include "signal/phasor_filter.h"
#include "signal/status_change.h"

namespace velkorn::lineanalysis {

namespace {

// Whether the segment's samples lie inside the channel's sample array.
bool ChannelCovers(const Recording& recording, int32_t channel, const SampleSegment& seg) {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return false;
    const ComtradeChannel& ch = recording.Channels[channel];
    // Last is the index of the last sample itself, not one past it: First 100 with Count 80 needs
    // Last 179 and a SampleCount of at least 180.
    return ch.Values && seg.First >= 0 && seg.Count > 0 && seg.Last < ch.SampleCount &&
           seg.Last - seg.First + 1 == seg.Count;
}

// The number of input samples the filter reads, or 0 when the outputs cannot hold its positions.
int32_t FilteredCount(const SampleSegment& seg, int32_t samplesPerCycle, const FilterArrays& arrays) {
    // The series never runs past the arrays it is given.
    const int32_t count = std::min<int64_t>({seg.Count, static_cast<int64_t>(arrays.inputSize)});
    const int32_t positions = velkorn::signal::PhasorPositionCount(count, samplesPerCycle);
    // The outputs must hold the positions of the whole clipped input; there is no partial
    // filtering. An empty segment ends here too, before its position count is cast to an unsigned
    // size.
    if (count <= 0 || static_cast<size_t>(positions) > std::min(arrays.reSize, arrays.imSize)) return 0;
    return count;
}

}  // namespace

const SampleSegment* SegmentOf(const Recording& recording, int32_t segment) {
    if (!recording.Segments || segment < 0 || segment >= recording.SegmentCount) return nullptr;
    return &recording.Segments[segment];
}

const float* SegmentSamplesOf(const Recording& recording, int32_t channel, int32_t segment) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || !ChannelCovers(recording, channel, *seg)) return nullptr;
    return recording.Channels[channel].Values.get() + seg->First;
}

void CopySegmentSamples(const Recording& recording, int32_t channel, int32_t segment, float* destination,
                        size_t size) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || seg->Count <= 0) return;
    const size_t n = std::min(size, static_cast<size_t>(seg->Count));
    if (!ChannelCovers(recording, channel, *seg)) {
        // Zeros replace what an earlier segment left in the destination, so a missing channel does
        // not show old samples. Entries past n stay untouched on both paths.
        std::fill_n(destination, n, 0.0f);
        return;
    }
    const float* src = recording.Channels[channel].Values.get() + seg->First;
    std::copy(src, src + n, destination);
}

int32_t FindStatusChange(const Recording& recording, int32_t channel, int32_t segment,
                         int32_t referenceState) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || !ChannelCovers(recording, channel, *seg)) return 0;
    // The kernel gets the segment's first sample as index 0, so the result counts from the start
    // of the segment, not of the recording.
    return velkorn::signal::FindStatusChange(recording.Channels[channel].Values.get() + seg->First,
                                             seg->Count, referenceState);
}

int32_t FindStatusDeparture(const Recording& recording, int32_t channel, int32_t segment,
                            int32_t referenceState, int32_t from) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || !ChannelCovers(recording, channel, *seg)) return 0;
    return velkorn::signal::FindStatusDeparture(recording.Channels[channel].Values.get() + seg->First,
                                                seg->Count, referenceState, from);
}

int32_t ResolveStatusChannel(const Recording& recording, int32_t configuredNumber) {
    if (!recording.Channels) return -1;
    const int32_t end = std::min(recording.AnalogCount + recording.StatusCount, recording.ChannelCount);
    // Status channels follow the analog ones: with 8 analog and 16 status channels, positions 8 to
    // 23 are searched. An analog channel with the same number is thus not taken, and the first
    // match wins if a number occurs twice.
    for (int32_t c = std::max(recording.AnalogCount, 0); c < end; ++c)
        if (recording.Channels[c].Number == configuredNumber) return c;
    return -1;
}

int32_t InitialStatusState(const Recording& recording, int32_t channel) {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return 0;
    const ComtradeChannel& ch = recording.Channels[channel];
    const int32_t first =
        (recording.Segments && recording.SegmentCount > 0) ? recording.Segments[0].First : 0;
    if (!ch.Values || first < 0 || first >= ch.SampleCount) return 0;
    const float v = ch.Values[first];
    // The negated range test also sends NaN to 0, since both comparisons are false for it; casting
    // NaN or a value beyond int32_t would be undefined.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int32_t>(v);
}

float SampleTimeMs(const Recording& recording, int64_t sample) {
    if (!recording.SampleTimes || recording.SampleCount <= 0) return 0.0f;
    return static_cast<float>(
        recording.SampleTimes[std::clamp<int64_t>(sample, 0, recording.SampleCount - 1)] * 0.001);
}

void PhasorFilter(const SampleSegment& seg, const velkorn::signal::LineCycle& cycle,
                  const FilterArrays& arrays) {
    if (const int32_t count = FilteredCount(seg, cycle.samples, arrays); count > 0)
        velkorn::signal::PhasorFilter(arrays.input, count, cycle, arrays.re, arrays.im);
}

}  // namespace velkorn::lineanalysis
