// Phasor and sequence series of one end during the fault, from its working buffers.
#include <algorithm>

#include "doubleend/double_end_locator.h"
#include "lineanalysis/sample_access.h"
#include "signal/exact_math.h"
#include "signal/phasor_filter.h"
#include "signal/sequence_components.h"
#include "signal/superimposed_phasor.h"

namespace velkorn::doubleend {

namespace {

constexpr int kVoltageSlots[3] = {kUa, kUb, kUc};
constexpr int kCurrentSlots[3] = {kIa, kIb, kIc};
// Largest change of the pre-fault reference over its last cycle, as a share of the superimposed
// current one cycle into the fault, for which the reference counts as steady.
constexpr double kSteadyReferenceShare = 0.1;

size_t SeriesCapacity(const EndSeries& s) {
    size_t capacity = std::min({s.URe.size(), s.UIm.size(), s.IRe.size(), s.IIm.size()});
    for (int p = 0; p < 3; ++p) {
        capacity = std::min({capacity, s.VoltageRe[p].size(), s.VoltageIm[p].size(), s.CurrentRe[p].size(),
                             s.CurrentIm[p].size()});
    }
    return capacity;
}

// Positive-sequence phasors of the voltages and currents in the one-cycle window at sample
// window. False when a buffer does not hold it.
bool PositiveSequenceAt(const SegmentWork& work, int32_t window, const velkorn::signal::LineCycle& cycle,
                        float (&u1)[2], float (&i1)[2]) {
    const int32_t spc = cycle.samples;
    if (window < 0) return false;
    float re[6], im[6];
    for (int p = 0; p < 6; ++p) {
        const int slot = p < 3 ? kVoltageSlots[p] : kCurrentSlots[p - 3];
        const ZeroedSeries& x = work.SignalSamples[slot];
        if (static_cast<int64_t>(x.size()) < static_cast<int64_t>(window) + spc + 1) return false;
        velkorn::signal::PhasorFilter(x.data() + window, spc + 1, cycle, &re[p], &im[p]);
    }
    velkorn::signal::PositiveSequence(&re[0], &im[0], &re[1], &im[1], &re[2], &im[2], &u1[0], &u1[1], 1, 1);
    velkorn::signal::PositiveSequence(&re[3], &im[3], &re[4], &im[4], &re[5], &im[5], &i1[0], &i1[1], 1, 1);
    return true;
}

// The pre-fault reference of the superimposed quantities: the cycle that ends half a cycle before
// the detected fault start, and how far its positive-sequence current moved from the cycle before
// it (a steady load moves it not at all; a fault detected late has already moved it).
struct PreFaultReference {
    int32_t window = 0;
    float u1[2] = {0.0f, 0.0f};
    float i1[2] = {0.0f, 0.0f};
    double currentChange = 0.0;
};

bool FindPreFaultReference(const SegmentWork& work, int32_t startSample,
                           const velkorn::signal::LineCycle& cycle, PreFaultReference& ref) {
    const int32_t spc = cycle.samples;
    ref.window = startSample - spc - spc / 2;
    float u0[2], i0[2];
    if (!PositiveSequenceAt(work, ref.window, cycle, ref.u1, ref.i1) ||
        !PositiveSequenceAt(work, ref.window - spc, cycle, u0, i0))
        return false;
    // The cycle before carried forward by the angle the fundamental turns in N samples.
    const double turn = cycle.radiansPerSample() * spc;
    const double c = velkorn::signal::ExactCos(turn), s = velkorn::signal::ExactSin(turn);
    const double dRe = ref.i1[0] - (i0[0] * c - i0[1] * s);
    const double dIm = ref.i1[1] - (i0[0] * s + i0[1] * c);
    ref.currentChange = velkorn::signal::ExactHypot(dRe, dIm);
    return true;
}

}  // namespace

LocationQuantity QuantityOfFault(int32_t phases) {
    constexpr int32_t kAllPhases = 8 | 4 | 2;
    return (phases & kAllPhases) == kAllPhases ? LocationQuantity::PositiveSuperimposed
                                               : LocationQuantity::NegativeSequence;
}

int32_t FillEndSeries(const SegmentWork& work, int32_t startSample, const velkorn::signal::LineCycle& cycle,
                      int32_t sampleCount, LocationQuantity quantity, EndSeries& series) {
    const int32_t spc = cycle.samples;
    if (startSample < 0 || sampleCount <= 0 || spc <= 0) return 0;
    PreFaultReference ref;
    if (quantity == LocationQuantity::PositiveSuperimposed &&
        !FindPreFaultReference(work, startSample, cycle, ref))
        return 0;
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
    const auto sequence = quantity == LocationQuantity::NegativeSequence ? velkorn::signal::NegativeSequence
                                                                         : velkorn::signal::PositiveSequence;
    sequence(series.VoltageRe[0].data(), series.VoltageIm[0].data(), series.VoltageRe[1].data(),
             series.VoltageIm[1].data(), series.VoltageRe[2].data(), series.VoltageIm[2].data(),
             series.URe.data(), series.UIm.data(), positions, 1);
    sequence(series.CurrentRe[0].data(), series.CurrentIm[0].data(), series.CurrentRe[1].data(),
             series.CurrentIm[1].data(), series.CurrentRe[2].data(), series.CurrentIm[2].data(),
             series.IRe.data(), series.IIm.data(), positions, 1);
    if (quantity == LocationQuantity::PositiveSuperimposed) {
        // The pre-fault phasors carried forward from their window to each fault-time window.
        const double w = cycle.radiansPerSample();
        const double first = static_cast<double>(startSample - ref.window) * w;
        velkorn::signal::SubtractPreFault(series.URe.data(), series.UIm.data(), positions, ref.u1[0],
                                          ref.u1[1], first, w);
        velkorn::signal::SubtractPreFault(series.IRe.data(), series.IIm.data(), positions, ref.i1[0],
                                          ref.i1[1], first, w);
        // A reference that moved by a tenth of what the fault adds one cycle in already holds
        // fault samples: no superimposed quantity can be formed from it.
        const int32_t oneCycleIn = std::min(spc, positions - 1);
        const double added = velkorn::signal::ExactHypot(series.IRe[oneCycleIn], series.IIm[oneCycleIn]);
        if (!(ref.currentChange <= kSteadyReferenceShare * added)) return 0;
    }
    return positions;
}

BaseReferral ReferralToLocalBase(const LineModel& local, const LineModel& remote) {
    BaseReferral r;
    if (local.VtRatio > 0.0f && remote.VtRatio > 0.0f) r.voltage = remote.VtRatio / local.VtRatio;
    if (local.CtRatio > 0.0f && remote.CtRatio > 0.0f) r.current = remote.CtRatio / local.CtRatio;
    return r;
}

void ReferToLocalBase(const BaseReferral& referral, int32_t positions, EndSeries& series) {
    const auto scale = [positions](std::vector<float>& x, float by) {
        if (by == 1.0f) return;
        const int32_t n = std::min<int32_t>(positions, static_cast<int32_t>(x.size()));
        for (int32_t i = 0; i < n; ++i) x[i] *= by;
    };
    scale(series.URe, referral.voltage);
    scale(series.UIm, referral.voltage);
    scale(series.IRe, referral.current);
    scale(series.IIm, referral.current);
}

// BoundChannels holds the voltages at 0 to 2 and the currents at 3 to 5: p = 1 loads entries 1 and
// 4 into Ub and Ib.
void LoadSegmentChannels(const Recording& recording, int32_t segment, SegmentWork& work) {
    for (int p = 0; p < 3; ++p) {
        lineanalysis::CopySegmentSamples(recording, work.BoundChannels[p], segment,
                                         work.SignalSamples[kVoltageSlots[p]]);
        lineanalysis::CopySegmentSamples(recording, work.BoundChannels[3 + p], segment,
                                         work.SignalSamples[kCurrentSlots[p]]);
    }
}

}  // namespace velkorn::doubleend
