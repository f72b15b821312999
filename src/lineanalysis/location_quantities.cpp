#include "lineanalysis/location_quantities.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lineanalysis/sample_access.h"
#include "signal/exact_math.h"
#include "signal/phasor_filter.h"
#include "signal/sequence_components.h"

namespace velkorn::lineanalysis {

bool PrepareLocationSegment(const SegmentWork& work, const FaultWindow& fault, LocationSegment& seg) {
    const SampleSegment& s = fault.segment;
    if (s.Count <= 0) return false;
    const int32_t N = velkorn::signal::SamplesPerCycleOf(s.Rate);
    if (N < 1) return false;
    const size_t count = static_cast<size_t>(s.Count);
    const int32_t positions = velkorn::signal::PhasorPositionCount(s.Count, N);
    for (int slot : {kUa, kUb, kUc, kIa, kIb, kIc, kI0sum})
        if (work.SignalSamples[slot].size() < count) return false;
    for (int slot : {kIa, kIb, kIc, kI0sum})
        if (work.PhasorRe[slot].size() < static_cast<size_t>(positions) ||
            work.PhasorIm[slot].size() < static_cast<size_t>(positions))
            return false;
    seg.source = s;
    seg.rate = s.Rate;
    seg.count = s.Count;
    seg.N = N;
    seg.s = fault.start;
    seg.e = fault.end;
    seg.positions = positions;
    return true;
}

PhasorSeries SlotPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t slot) {
    PhasorSeries x(static_cast<size_t>(seg.count));
    const auto n = static_cast<std::ptrdiff_t>(seg.positions);
    std::copy_n(work.PhasorRe[slot].begin(), n, x.re.begin());
    std::copy_n(work.PhasorIm[slot].begin(), n, x.im.begin());
    return x;
}

PhasorSeries FilteredPhasors(const LocationSegment& seg, const std::vector<float>& samples) {
    PhasorSeries x(static_cast<size_t>(seg.count));
    PhasorFilter(seg.source, samples, x.re, x.im);
    return x;
}

PhasorSeries CurrentSequence(const SegmentWork& work, const LocationSegment& seg, bool positive,
                             int32_t referencePhase) {
    PhasorSeries x(static_cast<size_t>(seg.count));
    const auto& re = work.PhasorRe;
    const auto& im = work.PhasorIm;
    auto* component = positive ? &velkorn::signal::PositiveSequence : &velkorn::signal::NegativeSequence;
    component(re[kIa].data(), im[kIa].data(), re[kIb].data(), im[kIb].data(), re[kIc].data(), im[kIc].data(),
              x.re.data(), x.im.data(), seg.positions, referencePhase);
    return x;
}

int32_t SuperimposedCycleLength(int32_t rate, int32_t lineFrequency, int32_t samplesPerCycle) {
    if (lineFrequency > 0) {
        const int32_t p = rate / lineFrequency;
        if (p >= 1) return p;
    }
    return samplesPerCycle;
}

PhasorSeries Superimposed(const PhasorSeries& x, const LocationSegment& seg, int32_t period) {
    PhasorSeries d(x.re.size());
    for (int32_t i = 0; i < seg.positions; ++i) d.set(i, x.at(i) - x.at(i % period));
    return d;
}

std::vector<float> LoopSamples(const SegmentWork& work, const LocationSegment& seg, int32_t first,
                               int32_t second) {
    std::vector<float> loop(static_cast<size_t>(seg.count));
    const float* x = work.SignalSamples[first].data();
    const float* y = work.SignalSamples[second].data();
    for (size_t j = 0; j < loop.size(); ++j) loop[j] = x[j] - y[j];
    return loop;
}

FaultValues MeasureFaultValues(const LocationSegment& seg, const PhasorSeries& u, const PhasorSeries& i) {
    if (seg.positions <= 0) return FaultValues{};
    const int64_t wanted = static_cast<int64_t>(seg.s) + seg.N / 2;
    const auto p = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, seg.positions - 1));
    // Correctly rounded magnitudes: the record's doubles are the same bits on every platform.
    return {velkorn::signal::ExactHypot(u.at(p).real(), u.at(p).imag()),
            velkorn::signal::ExactHypot(i.at(p).real(), i.at(p).imag())};
}

float MeanDistance(CallOptions& options, const LocationSegment& seg, const std::vector<float>& d,
                   PositionWindow automatic) {
    const PositionWindow w = ChooseWindow(options, automatic, seg.s, seg.count, seg.N);
    return WindowMean(d, w, seg.firstComputed(), seg.positions);
}

std::vector<float> EmptyDistanceSeries(const LocationSegment& seg) {
    return std::vector<float>(static_cast<size_t>(std::max(seg.positions, 0)),
                              std::numeric_limits<float>::quiet_NaN());
}

}  // namespace velkorn::lineanalysis
