/*
 * Loads a segment into the shared SegmentWork and derives its series in a fixed order: samples,
 * sums, phasors, then RMS and impedance. BeginSegment sets the length and cycle that
 * PhasorPosition reads later, and the RMS fills take the phasors as they stand, so those have to
 * be formed first. The slots are reused from segment to segment, and entries beyond a shorter
 * segment keep their former values.
 */
#include "lineanalysis/segment_signals.h"

#include <algorithm>

#include "comtrade/line_cycle.h"
#include "config/unit_model.h"
#include "lineanalysis/owed_series.h"
#include "lineanalysis/sample_access.h"
#include "signal/phasor_filter.h"
#include "signal/phasor_rms.h"

namespace velkorn::lineanalysis {

void BeginSegment(SegmentWork& work, const SampleSegment& seg, const velkorn::signal::LineCycle& cycle) {
    work.SegmentLength = seg.Count;
    work.Cycle = cycle;
    work.SamplesPerCycle = cycle.samples;
    work.Filter.UseCycle(cycle);
}

void FillSegmentSamples(const Recording& recording, int32_t segment, SegmentWork& work) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg) return;
    BeginSegment(work, *seg, velkorn::comtrade::CycleOfSegment(recording, *seg));
    const size_t count = std::min<size_t>(
        static_cast<size_t>(std::max(seg->Count, 0)),
        ShortestOf({&work.SignalSamples[kUa], &work.SignalSamples[kUb], &work.SignalSamples[kUc],
                    &work.SignalSamples[kU0sum], &work.SignalSamples[kIa], &work.SignalSamples[kIb],
                    &work.SignalSamples[kIc], &work.SignalSamples[kI0sum]}));
    // Settling comes before the copies because they overwrite the slots for which samples may
    // still be owed from an earlier fill.
    SettleOwedSamples(work, count);
    const int slotOfBinding[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    // A binding that names no channel of the recording gives zeros, so the sums below then hold
    // the remaining phases alone.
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
        PhasorFilter(*seg, work.Cycle, work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot]);
        WholeSeriesFormed(recording, work, slot, segment);
    }
}

void DerivePresentSlotSums(SegmentWork& work, size_t count, uint16_t presence) {
    for (size_t k = 0; k < count; ++k)
        work.SignalSamples[kU0sum][k] =
            work.SignalSamples[kUa][k] + work.SignalSamples[kUb][k] + work.SignalSamples[kUc][k];
    // The current that leaves through the instrumented phases and does not come back through
    // them returns through ground (or the rail): the sum of the present phase currents.
    if (presence & kPresence[3]) {
        ZeroedSeries& ret = work.SignalSamples[kI0sum];
        // Starting from zero and adding the present phases keeps old samples of an absent phase
        // out of the sum: with A and C present at 100 and -40 the result is 60, whatever slot Ib
        // holds.
        std::fill_n(ret.begin(), count, 0.0f);
        for (int c = 0; c < 3; ++c) {
            if (!(presence & kPresence[c])) continue;
            const ZeroedSeries& phase = work.SignalSamples[kIa + c];
            for (size_t k = 0; k < count; ++k) ret[k] += phase[k];
        }
    }
}

void FillRmsSeries(SegmentWork& work, int32_t count, int32_t samplesPerCycle) {
    // A window takes its own sample and the N after it, so 800 samples at 80 per cycle give
    // positions 0 to 719. A segment no longer than one cycle gives a bound of zero or less, and
    // the loop does not run.
    const int64_t positions = std::min<int64_t>(static_cast<int64_t>(count) - samplesPerCycle,
                                                static_cast<int64_t>(work.CommonLength()));
    for (int64_t j = 0; j < positions; ++j) {
        const int p = static_cast<int>(j);
        // The RMS values of a position come first because the ratios below pair slot k with slot k
        // + 4, a voltage with its current: 200 over 5 gives 40.
        for (int slot = 0; slot < kSignalSlots; ++slot)
            work.SignalRms[slot][p] =
                velkorn::signal::PhasorRms(work.PhasorRe[slot].data(), work.PhasorIm[slot].data(), p);
        // A zero current gives an infinite or undefined ratio, as the measurement says.
        for (int k = 0; k < 4; ++k)
            work.ImpedanceMagnitude[k][p] = work.SignalRms[k][p] / work.SignalRms[k + 4][p];
    }
}

void FillRmsAt(SegmentWork& work, int32_t position) {
    if (position < 0) return;
    const size_t p = static_cast<size_t>(position);
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        // Slots may differ in length, so a short one is skipped without holding back the others.
        if (p >= work.SignalRms[slot].size() || p >= work.PhasorRe[slot].size() ||
            p >= work.PhasorIm[slot].size())
            continue;
        work.SignalRms[slot][p] =
            velkorn::signal::PhasorRms(work.PhasorRe[slot].data(), work.PhasorIm[slot].data(), position);
    }
}

int32_t PhasorPosition(const SegmentWork& work, int64_t position) {
    const int64_t last =
        std::min<int64_t>(static_cast<int64_t>(work.SegmentLength) - work.SamplesPerCycle - 1,
                          static_cast<int64_t>(work.CommonLength()) - 1);
    // For 800 samples at 80 per cycle last is 719, so 750 becomes 719 and -3 becomes 0. When last
    // is negative the segment is too short for a phasor, and the 0 returned does not mean that one
    // exists there.
    if (last < 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, last));
}

}  // namespace velkorn::lineanalysis
