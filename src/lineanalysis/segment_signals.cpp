// The eight analysed signals of one segment (bus voltages, their sum, phase currents, their
// sum), their phasor series and their RMS and impedance series.
#include <algorithm>

#include "interface/fault_analyzer.h"
#include "signal/phasor_rms.h"

void CFaultAnalyzer::FillSegmentSignals(int32_t segment) {
    if (!Segments || segment < 0 || segment >= SegmentCount) return;
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(Segments[segment].Count, 0)),
                                          SignalSamples[kUa].size());
    const int slotOfBinding[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    for (int b = 0; b < 6; ++b)
        CopySegmentSamples(SignalSamples[slotOfBinding[b]], BoundChannels[b], segment);
    for (size_t k = 0; k < count; ++k) {
        SignalSamples[kU0sum][k] = SignalSamples[kUa][k] + SignalSamples[kUb][k] + SignalSamples[kUc][k];
        SignalSamples[kI0sum][k] = SignalSamples[kIa][k] + SignalSamples[kIb][k] + SignalSamples[kIc][k];
    }
    for (int slot = 0; slot < kSignalSlots; ++slot)
        PhasorFilter(SignalSamples[slot], PhasorRe[slot], PhasorIm[slot], segment);
}

void CFaultAnalyzer::FillRmsSeries(int32_t count, int32_t samplesPerCycle) {
    const int64_t positions = std::min<int64_t>(static_cast<int64_t>(count) - samplesPerCycle,
                                                static_cast<int64_t>(SignalRms[kUa].size()));
    for (int64_t j = 0; j < positions; ++j) {
        const int p = static_cast<int>(j);
        for (int slot = 0; slot < kSignalSlots; ++slot)
            SignalRms[slot][p] = velkorn::signal::PhasorRms(PhasorRe[slot].data(), PhasorIm[slot].data(), p);
        // A zero current gives an infinite or undefined ratio, as the measurement says.
        for (int k = 0; k < 4; ++k) ImpedanceMagnitude[k][p] = SignalRms[k][p] / SignalRms[k + 4][p];
    }
}

int32_t CFaultAnalyzer::PhasorPosition(int64_t position) const {
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(SegmentLength) - SamplesPerCycle - 1,
                                           static_cast<int64_t>(PhasorRe[kUa].size()) - 1);
    if (last < 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
}
