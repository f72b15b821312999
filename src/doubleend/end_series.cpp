// Phasor and negative-sequence series of one end during the fault, from its working buffers.
#include <algorithm>

#include "doubleend/double_end_locator.h"
#include "lineanalysis/sample_access.h"
#include "signal/phasor_filter.h"
#include "signal/sequence_components.h"

namespace velkorn::doubleend {

namespace {

constexpr int kVoltageSlots[3] = {kUa, kUb, kUc};
constexpr int kCurrentSlots[3] = {kIa, kIb, kIc};

size_t SeriesCapacity(const EndSeries& s) {
    size_t capacity = std::min({s.U2Re.size(), s.U2Im.size(), s.I2Re.size(), s.I2Im.size()});
    for (int p = 0; p < 3; ++p) {
        capacity = std::min({capacity, s.VoltageRe[p].size(), s.VoltageIm[p].size(), s.CurrentRe[p].size(),
                             s.CurrentIm[p].size()});
    }
    return capacity;
}

}  // namespace

int32_t FillEndSeries(const SegmentWork& work, int32_t startSample, const velkorn::signal::LineCycle& cycle,
                      int32_t sampleCount, EndSeries& series) {
    const int32_t spc = cycle.samples;
    if (startSample < 0 || sampleCount <= 0 || spc <= 0) return 0;
    // Samples from the start to the segment's end that every one of the six buffers holds.
    int64_t available = sampleCount;
    for (int p = 0; p < 3; ++p) {
        available =
            std::min<int64_t>(available, static_cast<int64_t>(work.SignalSamples[kVoltageSlots[p]].size()));
        available =
            std::min<int64_t>(available, static_cast<int64_t>(work.SignalSamples[kCurrentSlots[p]].size()));
    }
    available -= startSample;
    // The series end at the last full one-cycle window, and within their own length.
    available = std::min<int64_t>(available, static_cast<int64_t>(SeriesCapacity(series)) + spc);
    const int32_t count = static_cast<int32_t>(std::max<int64_t>(available, 0));
    const int32_t positions = velkorn::signal::PhasorPositionCount(count, spc);
    if (positions <= 0) return 0;

    for (int p = 0; p < 3; ++p) {
        velkorn::signal::PhasorFilter(work.SignalSamples[kVoltageSlots[p]].data() + startSample, count, cycle,
                                      series.VoltageRe[p].data(), series.VoltageIm[p].data());
        velkorn::signal::PhasorFilter(work.SignalSamples[kCurrentSlots[p]].data() + startSample, count, cycle,
                                      series.CurrentRe[p].data(), series.CurrentIm[p].data());
    }
    velkorn::signal::NegativeSequence(series.VoltageRe[0].data(), series.VoltageIm[0].data(),
                                      series.VoltageRe[1].data(), series.VoltageIm[1].data(),
                                      series.VoltageRe[2].data(), series.VoltageIm[2].data(),
                                      series.U2Re.data(), series.U2Im.data(), positions, 1);
    velkorn::signal::NegativeSequence(series.CurrentRe[0].data(), series.CurrentIm[0].data(),
                                      series.CurrentRe[1].data(), series.CurrentIm[1].data(),
                                      series.CurrentRe[2].data(), series.CurrentIm[2].data(),
                                      series.I2Re.data(), series.I2Im.data(), positions, 1);
    return positions;
}

void LoadSegmentChannels(const Recording& recording, int32_t segment, SegmentWork& work) {
    for (int p = 0; p < 3; ++p) {
        lineanalysis::CopySegmentSamples(recording, work.BoundChannels[p], segment,
                                         work.SignalSamples[kVoltageSlots[p]]);
        lineanalysis::CopySegmentSamples(recording, work.BoundChannels[3 + p], segment,
                                         work.SignalSamples[kCurrentSlots[p]]);
    }
}

}  // namespace velkorn::doubleend
