#include "lineanalysis/sample_access.h"

#include <algorithm>

#include "analysis/fault_analyzer.h"
#include "signal/phasor_filter.h"
#include "signal/status_change.h"

namespace velkorn::lineanalysis {

namespace {

// Whether the segment's samples lie inside the channel's sample array.
bool ChannelCovers(const Recording& recording, int32_t channel, const SampleSegment& seg) {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return false;
    const ComtradeChannel& ch = recording.Channels[channel];
    return ch.Values && seg.First >= 0 && seg.Count > 0 && seg.Last < ch.SampleCount &&
           seg.Last - seg.First + 1 == seg.Count;
}

// The number of input samples the filter reads, or 0 when the outputs cannot hold its positions.
int32_t FilteredCount(const SampleSegment& seg, const FilterArrays& arrays) {
    // The series never runs past the arrays it is given.
    const int32_t count = std::min<int64_t>({seg.Count, static_cast<int64_t>(arrays.inputSize)});
    const int32_t positions =
        velkorn::signal::PhasorPositionCount(count, velkorn::signal::SamplesPerCycleOf(seg.Rate));
    if (count <= 0 || static_cast<size_t>(positions) > std::min(arrays.reSize, arrays.imSize)) return 0;
    return count;
}

}  // namespace

const SampleSegment* SegmentOf(const Recording& recording, int32_t segment) {
    if (!recording.Segments || segment < 0 || segment >= recording.SegmentCount) return nullptr;
    return &recording.Segments[segment];
}

void CopySegmentSamples(const Recording& recording, int32_t channel, int32_t segment, float* destination,
                        size_t size) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || seg->Count <= 0) return;
    const size_t n = std::min(size, static_cast<size_t>(seg->Count));
    if (!ChannelCovers(recording, channel, *seg)) {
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

float SampleTimeMs(const Recording& recording, int64_t sample) {
    if (!recording.SampleTimes || recording.SampleCount <= 0) return 0.0f;
    return static_cast<float>(
        recording.SampleTimes[std::clamp<int64_t>(sample, 0, recording.SampleCount - 1)] * 0.001);
}

void PhasorFilter(const SampleSegment& seg, const FilterArrays& arrays) {
    if (const int32_t count = FilteredCount(seg, arrays); count > 0)
        velkorn::signal::PhasorFilter(arrays.input, count, seg.Rate, arrays.re, arrays.im);
}

void PhasorFilterAt(const SampleSegment& seg, int32_t start, const FilterArrays& arrays) {
    if (const int32_t count = FilteredCount(seg, arrays); count > 0)
        velkorn::signal::PhasorFilterAt(arrays.input, count, seg.Rate, start, arrays.re, arrays.im);
}

}  // namespace velkorn::lineanalysis

// ---- The context's sample access: the same functions over its recording ----

void CFaultAnalyzer::CopySegmentSamples(ZeroedSeries& destination, int32_t channel, int32_t segment) const {
    velkorn::lineanalysis::CopySegmentSamples(recording, channel, segment, destination);
}

int32_t CFaultAnalyzer::FindStatusChange(int32_t channel, int32_t segment, int32_t referenceState) const {
    return velkorn::lineanalysis::FindStatusChange(recording, channel, segment, referenceState);
}

int32_t CFaultAnalyzer::FindStatusDeparture(int32_t channel, int32_t segment, int32_t referenceState,
                                            int32_t from) const {
    return velkorn::lineanalysis::FindStatusDeparture(recording, channel, segment, referenceState, from);
}

float CFaultAnalyzer::SampleTimeMs(int64_t sample) const {
    return velkorn::lineanalysis::SampleTimeMs(recording, sample);
}

void CFaultAnalyzer::PhasorFilter(const ZeroedSeries& input, ZeroedSeries& re, ZeroedSeries& im,
                                  int32_t segment) const {
    if (const SampleSegment* seg = velkorn::lineanalysis::SegmentOf(recording, segment))
        velkorn::lineanalysis::PhasorFilter(*seg, input, re, im);
}

void CFaultAnalyzer::PhasorFilterAt(const ZeroedSeries& input, ZeroedSeries& re, ZeroedSeries& im,
                                    int32_t segment, int32_t start) const {
    if (const SampleSegment* seg = velkorn::lineanalysis::SegmentOf(recording, segment))
        velkorn::lineanalysis::PhasorFilterAt(*seg, start, input, re, im);
}
