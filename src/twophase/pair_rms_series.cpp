// The RMS and impedance series of a unit with some phases instrumented, from the phasor series
// of the slots that the fill of its present currents formed whole.
#include <algorithm>

#include "signal/phasor_rms.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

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
