// Phase selection on units with two instrumented phase currents. The pair follows from the
// missing phase; the kind-0 selector compares the pair with the unit's return current, the
// kind-8 selector works on superimposed currents of the pair alone.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "signal/exact_math.h"
#include "signal/phasor_rms.h"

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
    static const PhasePair kCMissing{kUa, kIa, kUb, kIb, {0, 9, 0, 5, 12, 13, 14}};  // pair (A, B)
    static const PhasePair kBMissing{kUc, kIc, kUa, kIa, {0, 3, 0, 9, 10, 11, 14}};  // pair (C, A)
    static const PhasePair kAMissing{kUb, kIb, kUc, kIc, {0, 5, 0, 3, 6, 7, 14}};    // pair (B, C)
    switch (missingPhaseMask) {
        case 0x1011:
            return &kCMissing;
        case 0x1101:
            return &kBMissing;
        case 0x1110:
            return &kAMissing;
        default:
            return nullptr;
    }
}

// A phasor series of one segment; positions from `defined` on were not formed and read as 0.
struct PhasorSeries {
    std::vector<float> re, im;
    int32_t defined = 0;
    float Rms(int32_t i) const {
        return i >= 0 && i < defined ? velkorn::signal::PhasorRms(re.data(), im.data(), i) : 0.0f;
    }
    float Angle(int32_t i) const {
        return i >= 0 && i < defined ? velkorn::signal::AngleOf(im[i], re[i]) : 0.0f;
    }
};

// Mean RMS over the cycle from s, plus the 0.001 A that keeps every ratio finite.
float MeanRms(const PhasorSeries& x, int32_t s, int32_t N) {
    double sum = 0.0;
    for (int32_t i = s; i < s + N; ++i) sum += x.Rms(i);
    return static_cast<float>(sum / N) + 0.001f;
}

bool NotOpposed(float angleDifference) {
    const double r = angleDifference * kAngleReciprocal;
    return r < 0.9 || r > 1.1;
}

// Phasors of one segment-length series through the context's filter.
void FilterSeries(CFaultAnalyzer& a, const std::vector<float>& samples, int32_t segment, PhasorSeries& out) {
    const int32_t count = static_cast<int32_t>(samples.size());
    out.re.assign(samples.size(), 0.0f);
    out.im.assign(samples.size(), 0.0f);
    a.PhasorFilter(samples, out.re, out.im, segment);
    out.defined = std::max(0, count - a.work.SamplesPerCycle);
}

}  // namespace

// The selectors keep their series in arrays of their own: the later steps of the analysis
// (fault end, location, cycle values) read the recorded series of the shared slots.
int32_t CFaultAnalyzer::SelectPairPhasesReturn(int32_t segment, int32_t start, uint16_t missingPhaseMask,
                                               float ratedCurrent) {
    const PhasePair* pair = PairOf(missingPhaseMask);
    if (!pair || !recording.Segments || segment < 0 || segment >= recording.SegmentCount) return 0;
    const int32_t count =
        std::min<int32_t>(recording.Segments[segment].Count, static_cast<int32_t>(work.BufferLength));
    if (count <= 0 || work.SignalSamples[pair->current1].size() < static_cast<size_t>(count)) return 0;
    try {
        const std::vector<float> i1Samples(work.SignalSamples[pair->current1].begin(),
                                           work.SignalSamples[pair->current1].begin() + count);
        const std::vector<float> i2Samples(work.SignalSamples[pair->current2].begin(),
                                           work.SignalSamples[pair->current2].begin() + count);
        PhasorSeries i1, i2;
        FilterSeries(*this, i1Samples, segment, i1);
        FilterSeries(*this, i2Samples, segment, i2);
        const int32_t N = work.SamplesPerCycle;
        if (N < 1 || static_cast<int64_t>(start) + N > count || start < 0) return 0;

        // The return current as the analysis filtered it for this segment.
        PhasorSeries i4;
        i4.re.assign(work.PhasorRe[kI0sum].begin(), work.PhasorRe[kI0sum].begin() + count);
        i4.im.assign(work.PhasorIm[kI0sum].begin(), work.PhasorIm[kI0sum].begin() + count);
        i4.defined = std::max(0, count - N);

        const float angleLimit = kAngleConstant / static_cast<float>(N);
        int32_t c12 = 0, c14 = 0, c24 = 0;
        for (int32_t i = start; i < start + N; ++i) {
            if (NotOpposed(std::fabs(i1.Angle(i) - i2.Angle(i)))) ++c12;
            if (std::fabs(i1.Angle(i) - i4.Angle(i)) > angleLimit) ++c14;
            if (std::fabs(i2.Angle(i) - i4.Angle(i)) > angleLimit) ++c24;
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

int32_t CFaultAnalyzer::SelectPairPhasesDelta(int32_t segment, int32_t start, uint16_t missingPhaseMask,
                                              float) {
    const PhasePair* pair = PairOf(missingPhaseMask);
    if (!pair || !recording.Segments || segment < 0 || segment >= recording.SegmentCount) return 0;
    const int32_t count =
        std::min<int32_t>(recording.Segments[segment].Count, static_cast<int32_t>(work.BufferLength));
    const int32_t N = work.SamplesPerCycle;
    if (count <= 0 || N < 1 || start < 0 ||
        work.SignalSamples[pair->current1].size() < static_cast<size_t>(count))
        return 0;
    try {
        // Superimposed currents over two cycles from the start: each sample minus the sample at
        // the same point of the segment's first cycle; nothing before the start.
        auto superimposed = [&](int slot) {
            const std::vector<float>& x = work.SignalSamples[slot];
            std::vector<float> out(x.begin(), x.begin() + count);
            const int32_t stop =
                static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + 2 * N, count));
            for (int32_t i = start; i < stop; ++i) out[i] = x[i] - x[i % N];
            std::fill(out.begin(), out.begin() + std::min(start, count), 0.0f);
            return out;
        };
        PhasorSeries i1, i2;
        FilterSeries(*this, superimposed(pair->current1), segment, i1);
        FilterSeries(*this, superimposed(pair->current2), segment, i2);
        if (static_cast<int64_t>(start) + N > count) return 0;

        const float angleLimit = kAngleConstant / static_cast<float>(N);
        int32_t cPhase = 0, cOpp = 0;
        for (int32_t i = start; i < start + N; ++i) {
            const float d12 = std::fabs(i1.Angle(i) - i2.Angle(i));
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
