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
    work.Filter.UseRate(seg.Rate);
}

void FillSegmentSamples(const Recording& recording, int32_t segment, SegmentWork& work) {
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
}

void FillSegmentSignals(const Recording& recording, int32_t segment, SegmentWork& work) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg) return;
    FillSegmentSamples(recording, segment, work);
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        PhasorFilter(*seg, work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot]);
        work.Unformed[slot].owed = false;
    }
}

void FillScreeningSignals(const Recording& recording, int32_t segment, SegmentWork& work) {
    if (work.WholeSeries) {
        FillSegmentSignals(recording, segment, work);
        return;
    }
    FillSegmentSamples(recording, segment, work);
    if (SegmentOf(recording, segment))
        for (int slot = 0; slot < kSignalSlots; ++slot) OweWholeSeries(work, slot, segment);
}

void OweWholeSeries(SegmentWork& work, int slot, int32_t segment, int loopFirst, int loopSecond) {
    if (work.WholeSeries || slot < 0 || slot >= kSignalSlots) return;
    work.Unformed[slot] = UnformedSeries{true, segment, work.BoundChannels, loopFirst, loopSecond};
}

void FormOwedSeries(const Recording& recording, SegmentWork& work, int slot) {
    if (slot < 0 || slot >= kSignalSlots || !work.Unformed[slot].owed) return;
    const UnformedSeries owed = work.Unformed[slot];
    work.Unformed[slot].owed = false;
    const SampleSegment* seg = SegmentOf(recording, owed.segment);
    if (!seg) return;
    // The slot's samples as the fill (and the loop) wrote them: arrays of the slot's length,
    // the phase channels copied, the sums and differences over the same samples in the same
    // order.
    const size_t length = work.SignalSamples[slot].size();
    for (auto& a : work.UnformedSamples) a.resize(length);
    const bool current = slot >= kIa;
    const int base = current ? 3 : 0;
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(seg->Count, 0)), length);
    std::vector<float>& out = work.UnformedSamples[3];
    auto phase = [&](int q, std::vector<float>& into) {
        CopySegmentSamples(recording, owed.channels[base + q], owed.segment, into);
    };
    const int q = slot - (current ? kIa : kUa);
    if (owed.loopFirst >= 0 && owed.loopSecond >= 0) {
        phase(owed.loopFirst, work.UnformedSamples[0]);
        phase(owed.loopSecond, work.UnformedSamples[1]);
        for (size_t k = 0; k < count; ++k) out[k] = work.UnformedSamples[0][k] - work.UnformedSamples[1][k];
    } else if (q == 3) {
        for (int p = 0; p < 3; ++p) phase(p, work.UnformedSamples[p]);
        for (size_t k = 0; k < count; ++k)
            out[k] = work.UnformedSamples[0][k] + work.UnformedSamples[1][k] + work.UnformedSamples[2][k];
    } else {
        phase(q, out);
    }
    PhasorFilter(*seg, out, work.PhasorRe[slot], work.PhasorIm[slot]);
}

void FormPhasors(SegmentWork& work, int slot, int64_t first, int64_t last) {
    if (work.WholeSeries || slot < 0 || slot >= kSignalSlots) return;
    const std::vector<float>& x = work.SignalSamples[slot];
    std::vector<float>& re = work.PhasorRe[slot];
    std::vector<float>& im = work.PhasorIm[slot];
    // The samples and positions the whole-series filter of the segment would use.
    const int64_t count = std::min<int64_t>(work.SegmentLength, static_cast<int64_t>(x.size()));
    const int32_t positions =
        velkorn::signal::PhasorPositionCount(static_cast<int32_t>(count), work.SamplesPerCycle);
    if (count <= 0 || static_cast<size_t>(positions) > std::min(re.size(), im.size())) return;
    work.Filter.Evaluate(x.data(), static_cast<int>(count), first, last, re.data(), im.data());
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
