// Signals of one segment of a unit with two instrumented phases: the bus voltages and their sum,
// the present phase currents and the unit's return current, with their phasor series. The driver
// scores such a unit from them and its analysis works on them.
#include <algorithm>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/segment_signals.h"

namespace {

constexpr uint16_t kPresence[4] = {0x0001, 0x0010, 0x0100, 0x1000};  // Ia, Ib, Ic, fourth current

}  // namespace

void CFaultAnalyzer::FillPairSegmentSignals(int32_t segment, uint16_t presence) {
    if (!recording.Segments || segment < 0 || segment >= recording.SegmentCount) return;
    velkorn::lineanalysis::BeginSegment(work, recording.Segments[segment]);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(recording.Segments[segment].Count, 0)),
                                          work.SignalSamples[kUa].size());
    for (int v = 0; v < 3; ++v)
        CopySegmentSamples(work.SignalSamples[kUa + v], work.BoundChannels[v], segment);
    for (size_t k = 0; k < count; ++k)
        work.SignalSamples[kU0sum][k] =
            work.SignalSamples[kUa][k] + work.SignalSamples[kUb][k] + work.SignalSamples[kUc][k];
    for (int c = 0; c < 3; ++c)
        if (presence & kPresence[c])
            CopySegmentSamples(work.SignalSamples[kIa + c], work.BoundChannels[3 + c], segment);
    // No configuration names a channel for the return current, so it is derived: the current
    // that leaves through the instrumented phases and does not come back through them returns
    // through ground (or the rail), which is the sum of the present phase currents.
    if (presence & kPresence[3]) {
        std::vector<float>& ret = work.SignalSamples[kI0sum];
        std::fill_n(ret.begin(), count, 0.0f);
        for (int c = 0; c < 3; ++c) {
            if (!(presence & kPresence[c])) continue;
            const std::vector<float>& phase = work.SignalSamples[kIa + c];
            for (size_t k = 0; k < count; ++k) ret[k] += phase[k];
        }
    }
    for (int slot = kUa; slot <= kU0sum; ++slot)
        PhasorFilter(work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot], segment);
    for (int c = 0; c < 4; ++c)
        if (presence & kPresence[c])
            PhasorFilter(work.SignalSamples[kIa + c], work.PhasorRe[kIa + c], work.PhasorIm[kIa + c],
                         segment);
}
