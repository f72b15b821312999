// Signals of one segment of a unit with two instrumented phases: the bus voltages and their sum,
// the present phase currents and the unit's return current, with their phasor series. The driver
// scores such a unit from them and its analysis works on them.
#include <algorithm>

#include "lineanalysis/sample_access.h"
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

void FillPairSegmentSignals(const Recording& recording, int32_t segment, uint16_t presence,
                            SegmentWork& work) {
    namespace la = velkorn::lineanalysis;
    const SampleSegment* seg = SegmentAt(recording, segment);
    if (!seg) return;
    // The series of the currents this unit lacks stay as earlier units' fills left them, and
    // the pair steps read them whole: the samples and series not formed yet are formed first.
    la::FormOwedSamples(recording, work);
    for (int c = 0; c < 4; ++c)
        if (!(presence & kPresence[c])) la::FormOwedSeries(recording, work, kIa + c);
    la::BeginSegment(work, *seg);
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(seg->Count, 0)), work.SignalSamples[kUa].size());
    for (int v = 0; v < 3; ++v)
        la::CopySegmentSamples(recording, work.BoundChannels[v], segment, work.SignalSamples[kUa + v]);
    for (int c = 0; c < 3; ++c)
        if (presence & kPresence[c])
            la::CopySegmentSamples(recording, work.BoundChannels[3 + c], segment,
                                   work.SignalSamples[kIa + c]);
    DerivePairSignals(work, count, presence);
    for (int slot = kUa; slot <= kU0sum; ++slot) {
        la::PhasorFilter(*seg, work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot]);
        la::WholeSeriesFormed(recording, work, slot, segment);
    }
    for (int c = 0; c < 4; ++c)
        if (presence & kPresence[c]) {
            la::PhasorFilter(*seg, work.SignalSamples[kIa + c], work.PhasorRe[kIa + c],
                             work.PhasorIm[kIa + c]);
            la::WholeSeriesFormed(recording, work, kIa + c, segment);
        }
}

}  // namespace velkorn::twophase
