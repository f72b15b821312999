// The context's access to one segment's samples and its phasor filters: thin wrappers over
// the signal kernels that also record which segment is under analysis.
#include <algorithm>

#include "analysis/fault_analyzer.h"
#include "signal/phasor_filter.h"
#include "signal/status_change.h"

namespace {

const SampleSegment* SegmentAt(const CFaultAnalyzer& a, int32_t segment) {
    if (!a.recording.Segments || segment < 0 || segment >= a.recording.SegmentCount) return nullptr;
    return &a.recording.Segments[segment];
}

// Whether the segment's samples lie inside the channel's sample array.
bool ChannelCovers(const CFaultAnalyzer& a, int32_t channel, const SampleSegment& seg) {
    if (!a.recording.Channels || channel < 0 || channel >= a.recording.ChannelCount) return false;
    const ComtradeChannel& ch = a.recording.Channels[channel];
    return ch.Values && seg.First >= 0 && seg.Count > 0 && seg.Last < ch.SampleCount &&
           seg.Last - seg.First + 1 == seg.Count;
}

}  // namespace

void CFaultAnalyzer::CopySegmentSamples(std::vector<float>& destination, int32_t channel,
                                        int32_t segment) const {
    const SampleSegment* seg = SegmentAt(*this, segment);
    if (!seg || seg->Count <= 0) return;
    const size_t n = std::min(destination.size(), static_cast<size_t>(seg->Count));
    if (!ChannelCovers(*this, channel, *seg)) {
        std::fill_n(destination.begin(), n, 0.0f);
        return;
    }
    const float* src = recording.Channels[channel].Values.get() + seg->First;
    std::copy(src, src + n, destination.begin());
}

int32_t CFaultAnalyzer::FindStatusChange(int32_t channel, int32_t segment, int32_t referenceState) const {
    const SampleSegment* seg = SegmentAt(*this, segment);
    if (!seg || !ChannelCovers(*this, channel, *seg)) return 0;
    return velkorn::signal::FindStatusChange(recording.Channels[channel].Values.get() + seg->First,
                                             seg->Count, referenceState);
}

int32_t CFaultAnalyzer::FindStatusDeparture(int32_t channel, int32_t segment, int32_t referenceState,
                                            int32_t from) const {
    const SampleSegment* seg = SegmentAt(*this, segment);
    if (!seg || !ChannelCovers(*this, channel, *seg)) return 0;
    return velkorn::signal::FindStatusDeparture(recording.Channels[channel].Values.get() + seg->First,
                                                seg->Count, referenceState, from);
}

void CFaultAnalyzer::PhasorFilter(const std::vector<float>& input, std::vector<float>& re,
                                  std::vector<float>& im, int32_t segment) {
    const SampleSegment* seg = SegmentAt(*this, segment);
    if (!seg) return;
    work.SegmentLength = seg->Count;
    work.SamplesPerCycle = velkorn::signal::SamplesPerCycleOf(seg->Rate);
    // The series never runs past the arrays it is given.
    const int32_t count = std::min<int64_t>({seg->Count, static_cast<int64_t>(input.size())});
    const int32_t positions = velkorn::signal::PhasorPositionCount(count, work.SamplesPerCycle);
    if (count <= 0 || static_cast<size_t>(positions) > std::min(re.size(), im.size())) return;
    velkorn::signal::PhasorFilter(input.data(), count, seg->Rate, re.data(), im.data());
}

void CFaultAnalyzer::PhasorFilterAt(const std::vector<float>& input, std::vector<float>& re,
                                    std::vector<float>& im, int32_t segment, int32_t start) {
    const SampleSegment* seg = SegmentAt(*this, segment);
    if (!seg) return;
    work.SegmentLength = seg->Count;
    work.SamplesPerCycle = velkorn::signal::SamplesPerCycleOf(seg->Rate);
    const int32_t count = std::min<int64_t>({seg->Count, static_cast<int64_t>(input.size())});
    const int32_t positions = velkorn::signal::PhasorPositionCount(count, work.SamplesPerCycle);
    if (count <= 0 || static_cast<size_t>(positions) > std::min(re.size(), im.size())) return;
    velkorn::signal::PhasorFilterAt(input.data(), count, seg->Rate, start, re.data(), im.data());
}

float CFaultAnalyzer::SampleTimeMs(int64_t sample) const {
    if (!recording.SampleTimes || recording.SampleCount <= 0) return 0.0f;
    return static_cast<float>(
        recording.SampleTimes[std::clamp<int64_t>(sample, 0, recording.SampleCount - 1)] * 0.001);
}
