// Signals of one segment of a unit with two instrumented phases: the bus voltages and their sum,
// the present phase currents and the unit's return current, with their phasor series. The driver
// scores such a unit from them and its analysis works on them.
#include <algorithm>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/segment_signals.h"
#include "signal/phasor_rms.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

void DerivePairSignals(SegmentWork& work, size_t count, uint16_t presence) {
    for (size_t k = 0; k < count; ++k)
        work.SignalSamples[kU0sum][k] =
            work.SignalSamples[kUa][k] + work.SignalSamples[kUb][k] + work.SignalSamples[kUc][k];
    // No configuration names a channel for the return current, so it is derived: the current
    // that leaves through the instrumented phases and does not come back through them returns
    // through ground (or the rail), which is the sum of the present phase currents.
    if (presence & kPresence[3]) {
        ZeroedSeries& ret = work.SignalSamples[kI0sum];
        std::fill_n(ret.begin(), count, 0.0f);
        for (int c = 0; c < 3; ++c) {
            if (!(presence & kPresence[c])) continue;
            const ZeroedSeries& phase = work.SignalSamples[kIa + c];
            for (size_t k = 0; k < count; ++k) ret[k] += phase[k];
        }
    }
}

void FillPairRmsSeries(SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle, uint16_t presence) {
    const int32_t positions = std::min<int32_t>(sampleCount - samplesPerCycle, work.BufferLength);
    for (int32_t p = 0; p < positions; ++p) {
        for (int slot = kUa; slot <= kU0sum; ++slot)
            work.SignalRms[slot][p] =
                signal::PhasorRms(work.PhasorRe[slot].data(), work.PhasorIm[slot].data(), p);
        for (int c = 0; c < 4; ++c) {
            if (!(presence & kPresence[c])) continue;
            work.SignalRms[kIa + c][p] =
                signal::PhasorRms(work.PhasorRe[kIa + c].data(), work.PhasorIm[kIa + c].data(), p);
            work.ImpedanceMagnitude[c][p] = work.SignalRms[c][p] / work.SignalRms[kIa + c][p];
        }
    }
}

}  // namespace velkorn::twophase

// The samples come from the recording and the phasors from the context's segment filter; the
// derived signals in between are the twophase function's.
void CFaultAnalyzer::FillPairSegmentSignals(int32_t segment, uint16_t presence) {
    using velkorn::twophase::kPresence;
    const SampleSegment* seg = velkorn::twophase::SegmentAt(recording, segment);
    if (!seg) return;
    // The series of the currents this unit lacks stay as earlier units' fills left them, and
    // the pair steps read them whole: the ones not formed yet are formed first.
    for (int c = 0; c < 4; ++c)
        if (!(presence & kPresence[c])) velkorn::lineanalysis::FormOwedSeries(recording, work, kIa + c);
    velkorn::lineanalysis::BeginSegment(work, *seg);
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(seg->Count, 0)), work.SignalSamples[kUa].size());
    for (int v = 0; v < 3; ++v)
        CopySegmentSamples(work.SignalSamples[kUa + v], work.BoundChannels[v], segment);
    for (int c = 0; c < 3; ++c)
        if (presence & kPresence[c])
            CopySegmentSamples(work.SignalSamples[kIa + c], work.BoundChannels[3 + c], segment);
    velkorn::twophase::DerivePairSignals(work, count, presence);
    for (int slot = kUa; slot <= kU0sum; ++slot) {
        PhasorFilter(work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot], segment);
        velkorn::lineanalysis::WholeSeriesFormed(recording, work, slot, segment);
    }
    for (int c = 0; c < 4; ++c)
        if (presence & kPresence[c]) {
            PhasorFilter(work.SignalSamples[kIa + c], work.PhasorRe[kIa + c], work.PhasorIm[kIa + c],
                         segment);
            velkorn::lineanalysis::WholeSeriesFormed(recording, work, kIa + c, segment);
        }
}
