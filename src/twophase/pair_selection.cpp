// Phase selection on units with two instrumented phase currents. The pair follows from the
// missing phase; the kind-0 selector compares the pair with the unit's return current, the
// kind-8 selector works on superimposed currents of the pair alone.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "analysis/fault_types.h"
#include "signal/exact_math.h"
#include "signal/phasor_filter.h"
#include "signal/phasor_rms.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

namespace {

// Not pi: the angle constant of the selectors, and its reciprocal, as the method has them.
constexpr float kAngleConstant = 3.141926f;
constexpr double kAngleReciprocal = 0.3182761096305085;

struct PhasePair {
    int voltage1, current1, voltage2, current2;  // signal slots
    int32_t types[7];                            // FaultType of each pair result 0..6
};

// The instrumented pair of a missing-phase mask, or null for any other mask.
const PhasePair* PairOf(uint16_t missingPhaseMask) {
    static const PhasePair kCMissing{
        kUa, kIa, kUb, kIb, {0, kFaultTypeAN, 0, kFaultTypeBN, kFaultTypeAB, kFaultTypeABN, kFaultTypeABC}};
    static const PhasePair kBMissing{
        kUc, kIc, kUa, kIa, {0, kFaultTypeCN, 0, kFaultTypeAN, kFaultTypeCA, kFaultTypeCAN, kFaultTypeABC}};
    static const PhasePair kAMissing{
        kUb, kIb, kUc, kIc, {0, kFaultTypeBN, 0, kFaultTypeCN, kFaultTypeBC, kFaultTypeBCN, kFaultTypeABC}};
    switch (missingPhaseMask) {
        case 0x1011:
            return &kCMissing;  // pair (A, B)
        case 0x1101:
            return &kBMissing;  // pair (C, A)
        case 0x1110:
            return &kAMissing;  // pair (B, C)
        default:
            return nullptr;
    }
}

float RmsAt(const SegmentPhasors& x, int32_t i) {
    return i >= 0 && i < x.defined ? signal::PhasorRms(x.re.data(), x.im.data(), i) : 0.0f;
}
float AngleAt(const SegmentPhasors& x, int32_t i) {
    return i >= 0 && i < x.defined ? signal::AngleOf(x.im[i], x.re[i]) : 0.0f;
}

// Mean RMS over the cycle from s, plus the 0.001 A that keeps every ratio finite.
float MeanRms(const SegmentPhasors& x, int32_t s, int32_t N) {
    double sum = 0.0;
    for (int32_t i = s; i < s + N; ++i) sum += RmsAt(x, i);
    return static_cast<float>(sum / N) + 0.001f;
}

bool NotOpposed(float angleDifference) {
    const double r = angleDifference * kAngleReciprocal;
    return r < 0.9 || r > 1.1;
}

// Samples of the segment the selectors read: the segment's count, at most BufferLength.
int32_t SelectorCount(const SegmentWork& work, const SampleSegment& segment) {
    return std::min<int32_t>(segment.Count, static_cast<int32_t>(work.BufferLength));
}

}  // namespace

SegmentPhasors PhasorsOf(const std::vector<float>& samples, const signal::LineCycle& cycle) {
    const int32_t count = static_cast<int32_t>(samples.size());
    SegmentPhasors out;
    out.re.assign(samples.size(), 0.0f);
    out.im.assign(samples.size(), 0.0f);
    if (count > 0) signal::PhasorFilter(samples.data(), count, cycle, out.re.data(), out.im.data());
    out.defined = std::max(0, count - cycle.samples);
    return out;
}

// The selectors keep their series in arrays of their own: the later steps of the analysis
// (fault end, location, cycle values) read the recorded series of the shared slots.
int32_t SelectPairPhasesReturn(const SegmentWork& work, const SampleSegment& segment, int32_t start,
                               uint16_t missingPhaseMask, float ratedCurrent) {
    const PhasePair* pair = PairOf(missingPhaseMask);
    if (!pair) return 0;
    const int32_t count = SelectorCount(work, segment);
    if (count <= 0 ||
        ShortestOf({&work.SignalSamples[pair->current1], &work.SignalSamples[pair->current2],
                    &work.PhasorRe[kI0sum], &work.PhasorIm[kI0sum]}) < static_cast<size_t>(count))
        return 0;
    try {
        const std::vector<float> i1Samples(work.SignalSamples[pair->current1].begin(),
                                           work.SignalSamples[pair->current1].begin() + count);
        const std::vector<float> i2Samples(work.SignalSamples[pair->current2].begin(),
                                           work.SignalSamples[pair->current2].begin() + count);
        const SegmentPhasors i1 = PhasorsOf(i1Samples, work.Cycle);
        const SegmentPhasors i2 = PhasorsOf(i2Samples, work.Cycle);
        const int32_t N = work.Cycle.samples;
        if (N < 1 || static_cast<int64_t>(start) + N > count || start < 0) return 0;

        // The return current as the analysis filtered it for this segment.
        SegmentPhasors i4;
        i4.re.assign(work.PhasorRe[kI0sum].begin(), work.PhasorRe[kI0sum].begin() + count);
        i4.im.assign(work.PhasorIm[kI0sum].begin(), work.PhasorIm[kI0sum].begin() + count);
        i4.defined = std::max(0, count - N);

        const float angleLimit = kAngleConstant / static_cast<float>(N);
        int32_t c12 = 0, c14 = 0, c24 = 0;
        for (int32_t i = start; i < start + N; ++i) {
            if (NotOpposed(std::fabs(AngleAt(i1, i) - AngleAt(i2, i)))) ++c12;
            if (std::fabs(AngleAt(i1, i) - AngleAt(i4, i)) > angleLimit) ++c14;
            if (std::fabs(AngleAt(i2, i) - AngleAt(i4, i)) > angleLimit) ++c24;
        }
        const float r1 = MeanRms(i1, start, N), r2 = MeanRms(i2, start, N), r4 = MeanRms(i4, start, N);
        const int32_t q = N / 4;

        int32_t result = 0;
        if (r1 / (r2 + 0.0001f) < 1.2f && r1 / r2 > 0.8f) {
            // Balanced pair: both to ground when the return current flows too, else between them.
            if (r1 > 0.1f * ratedCurrent && r4 > 0.1f * ratedCurrent)
                result = 5;
            else if (c12 < q)
                result = 4;
        } else if (r1 > r2) {
            if (r1 / r4 > 0.8f && r1 / r4 < 1.2f && r1 / r2 > 2.0f && c14 < q) result = 1;
        } else {
            if (r2 / r4 > 0.8f && r2 / r4 < 1.2f && r2 / r1 > 2.0f && c24 < q) result = 3;
        }
        return pair->types[result];
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t SelectPairPhasesDelta(const SegmentWork& work, const SampleSegment& segment, int32_t start,
                              uint16_t missingPhaseMask) {
    const PhasePair* pair = PairOf(missingPhaseMask);
    if (!pair) return 0;
    const int32_t count = SelectorCount(work, segment);
    const int32_t N = work.SamplesPerCycle;
    if (count <= 0 || N < 1 || start < 0 ||
        ShortestOf({&work.SignalSamples[pair->current1], &work.SignalSamples[pair->current2]}) <
            static_cast<size_t>(count))
        return 0;
    // A work whose cycle is not the one of its samples per cycle is taken at N whole samples.
    const signal::LineCycle cycle =
        work.Cycle.samples == N ? work.Cycle : signal::CycleOf(N * 50, signal::kNominalFrequency);
    try {
        // Superimposed currents over two cycles from the start: each sample minus the sample at
        // the same point of the segment's first cycle; nothing before the start.
        auto superimposed = [&](int slot) {
            const ZeroedSeries& x = work.SignalSamples[slot];
            std::vector<float> out(x.begin(), x.begin() + count);
            const int32_t stop =
                static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + 2 * N, count));
            for (int32_t i = start; i < stop; ++i)
                out[i] = x[i] - signal::FirstCycleValue(x.data(), i, cycle);
            std::fill(out.begin(), out.begin() + std::min(start, count), 0.0f);
            return out;
        };
        const SegmentPhasors i1 = PhasorsOf(superimposed(pair->current1), work.Cycle);
        const SegmentPhasors i2 = PhasorsOf(superimposed(pair->current2), work.Cycle);
        if (static_cast<int64_t>(start) + N > count) return 0;

        const float angleLimit = kAngleConstant / static_cast<float>(N);
        int32_t cPhase = 0, cOpp = 0;
        for (int32_t i = start; i < start + N; ++i) {
            const float d12 = std::fabs(AngleAt(i1, i) - AngleAt(i2, i));
            if (d12 > angleLimit) ++cPhase;
            if (NotOpposed(d12)) ++cOpp;
        }
        const float r1 = MeanRms(i1, start, N), r2 = MeanRms(i2, start, N);
        const float j = r1 / (r2 + 0.0001f);
        const int32_t q = N / 4;

        int32_t result = 0;
        if (j > 0.8f && j < 1.2f) {
            result = cOpp < q ? 4 : (cPhase < q ? 5 : 6);
        } else if (j > 1.3f) {
            result = 1;
        } else if (r2 / (r1 + 0.0001f) > 1.3f) {
            result = 3;
        }
        return pair->types[result];
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t SelectPairPhases(PairSelector selector, const SegmentWork& work, const SampleSegment& segment,
                         int32_t start, uint16_t missingPhaseMask, float ratedCurrent) {
    return selector == PairSelector::kReturnCurrent
               ? SelectPairPhasesReturn(work, segment, start, missingPhaseMask, ratedCurrent)
               : SelectPairPhasesDelta(work, segment, start, missingPhaseMask);
}

}  // namespace velkorn::twophase
