#include "lineanalysis/segment_signals.h"

#include <algorithm>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/sample_access.h"
#include "signal/phasor_filter.h"
#include "signal/phasor_rms.h"

namespace velkorn::lineanalysis {

void BeginSegment(SegmentWork& work, const SampleSegment& seg) {
    work.SegmentLength = seg.Count;
    work.SamplesPerCycle = velkorn::signal::SamplesPerCycleOf(seg.Rate);
}

void FillSegmentSignals(const Recording& recording, int32_t segment, SegmentWork& work) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg) return;
    BeginSegment(work, *seg);
    const size_t count = std::min<size_t>(
        static_cast<size_t>(std::max(seg->Count, 0)),
        ShortestOf({&work.SignalSamples[kUa], &work.SignalSamples[kUb], &work.SignalSamples[kUc],
                    &work.SignalSamples[kU0sum], &work.SignalSamples[kIa], &work.SignalSamples[kIb],
                    &work.SignalSamples[kIc], &work.SignalSamples[kI0sum]}));
    const int slotOfBinding[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    for (int b = 0; b < 6; ++b)
        CopySegmentSamples(recording, work.BoundChannels[b], segment, work.SignalSamples[slotOfBinding[b]]);
    for (size_t k = 0; k < count; ++k) {
        work.SignalSamples[kU0sum][k] =
            work.SignalSamples[kUa][k] + work.SignalSamples[kUb][k] + work.SignalSamples[kUc][k];
        work.SignalSamples[kI0sum][k] =
            work.SignalSamples[kIa][k] + work.SignalSamples[kIb][k] + work.SignalSamples[kIc][k];
    }
    for (int slot = 0; slot < kSignalSlots; ++slot)
        PhasorFilter(*seg, work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot]);
}

void FillRmsSeries(SegmentWork& work, int32_t count, int32_t samplesPerCycle) {
    const int64_t positions = std::min<int64_t>(static_cast<int64_t>(count) - samplesPerCycle,
                                                static_cast<int64_t>(work.CommonLength()));
    for (int64_t j = 0; j < positions; ++j) {
        const int p = static_cast<int>(j);
        for (int slot = 0; slot < kSignalSlots; ++slot)
            work.SignalRms[slot][p] =
                velkorn::signal::PhasorRms(work.PhasorRe[slot].data(), work.PhasorIm[slot].data(), p);
        // A zero current gives an infinite or undefined ratio, as the measurement says.
        for (int k = 0; k < 4; ++k)
            work.ImpedanceMagnitude[k][p] = work.SignalRms[k][p] / work.SignalRms[k + 4][p];
    }
}

int32_t PhasorPosition(const SegmentWork& work, int64_t position) {
    const int64_t last =
        std::min<int64_t>(static_cast<int64_t>(work.SegmentLength) - work.SamplesPerCycle - 1,
                          static_cast<int64_t>(work.CommonLength()) - 1);
    if (last < 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
}

}  // namespace velkorn::lineanalysis

void CFaultAnalyzer::FillSegmentSignals(int32_t segment) {
    velkorn::lineanalysis::FillSegmentSignals(recording, segment, work);
}

void CFaultAnalyzer::FillRmsSeries(int32_t count, int32_t samplesPerCycle) {
    velkorn::lineanalysis::FillRmsSeries(work, count, samplesPerCycle);
}

int32_t CFaultAnalyzer::PhasorPosition(int64_t position) const {
    return velkorn::lineanalysis::PhasorPosition(work, position);
}
