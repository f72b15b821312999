/*
 * Forms the phasor and distance series that a location method computes with.
 * PrepareLocationSegment runs first and covers every defined position; CoverWindow may then narrow
 * the cover and set a filter. Phasor series take their layout from the segment's cover, so one
 * built before CoverWindow must not be combined with one built after it. Distances set in an
 * EmptyDistanceSeries end in MeanDistance.
 */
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
    const int32_t N = fault.cycle.samples;
    if (N < 1) return false;
    const size_t count = static_cast<size_t>(s.Count);
    const int32_t positions = velkorn::signal::PhasorPositionCount(s.Count, N);
    for (int slot : {kUa, kUb, kUc, kIa, kIb, kIc, kI0sum})
        if (work.SignalSamples[slot].size() < count) return false;
    for (int slot : {kIa, kIb, kIc, kI0sum})
        if (work.PhasorRe[slot].size() < static_cast<size_t>(positions) ||
            work.PhasorIm[slot].size() < static_cast<size_t>(positions))
            return false;
    // The checks all stand above this point, so a refused segment leaves seg unchanged.
    seg.source = s;
    seg.cycle = fault.cycle;
    seg.count = s.Count;
    seg.N = N;
    seg.s = fault.start;
    seg.e = fault.end;
    seg.positions = positions;
    seg.evaluation = &EvaluationOf(work);
    seg.cover = PositionCover{0, 0, positions};
    // A fault starting beyond the last defined position gives an empty distance range, not a start
    // above its end.
    seg.distanceFrom = std::min(seg.firstComputed(), positions);
    seg.distanceTo = positions;
    seg.filter = nullptr;
    return true;
}

PositionWindow CoverWindow(CallOptions& options, PositionWindow automatic, int32_t period,
                           velkorn::signal::PhasorEvaluator& filter, LocationSegment& seg) {
    const PositionWindow w = ChooseWindow(options, automatic, seg.s, seg.count, seg.N);
    if (seg.positions <= 0) return w;
    // The positions the mean reads (WindowMean's bounds), and the fault values' position.
    // With the curves kept, every position of the fault: its start to its end.
    const bool curve = options.KeepLocationCurves;
    const int32_t begin = curve ? seg.firstComputed() : std::max({w.begin, seg.firstComputed(), 0});
    const int32_t end = std::max(begin, std::min(curve ? std::max(w.end, seg.e) : w.end, seg.positions));
    // MeasureFaultValues reads this position whatever the window is, and a series does not check
    // that a position is covered, so the span must include it.
    const int32_t valuesAt = FaultValuesPosition(seg);
    const PositionSpan read{std::min(begin, valuesAt), std::min(std::max(end, valuesAt + 1), seg.positions)};
    const PositionSpan formed = seg.evaluation->Formed(read, seg.positions);
    // Superimposed values refer to positions of the first cycle: covered before the rest, or
    // the cover runs from position 0 when they join.
    const int32_t head = std::clamp(period, 1, seg.positions);
    // With a head of 20 and a formed span of 110 to 130 the cover is {20, 110, 130}: 40 stored
    // positions, with 110 at index 20. A span that starts inside the head would store positions
    // twice, so it becomes one run from 0.
    seg.cover = formed.first <= head ? PositionCover{0, 0, formed.end}
                                     : PositionCover{head, formed.first, formed.end};
    const PositionSpan distances = seg.evaluation->Formed({begin, end}, seg.positions);
    seg.distanceFrom = std::max(distances.first, std::min(seg.firstComputed(), seg.positions));
    seg.distanceTo = distances.end;
    filter.UseCycle(seg.cycle);
    // Only the address is kept: the evaluator must outlive the forming of this segment's phasors
    // and stay on its cycle meanwhile.
    seg.filter = &filter;
    return w;
}

PhasorSeries SlotPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t slot) {
    return FilteredPhasors(seg, work.SignalSamples[slot]);
}

void FilterWholeSegment(const LocationSegment& seg, const std::vector<float>& samples, PhasorSeries& x) {
    PhasorFilter(seg.source, seg.cycle, samples, x.re, x.im);
}

PhasorSeries FilteredPhasors(const LocationSegment& seg, const ZeroedSeries& samples) {
    const float* x = samples.data();
    return FilteredPhasorsOf(seg,
                             [x](int32_t first, int32_t n, float* out) { std::copy_n(x + first, n, out); });
}

PhasorSeries CurrentSequence(const SegmentWork& work, const LocationSegment& seg, bool positive,
                             int32_t referencePhase) {
    const PhasorSeries a = SlotPhasors(work, seg, kIa);
    const PhasorSeries b = SlotPhasors(work, seg, kIb);
    const PhasorSeries c = SlotPhasors(work, seg, kIc);
    PhasorSeries x(seg.cover);
    auto* component = positive ? &velkorn::signal::PositiveSequence : &velkorn::signal::NegativeSequence;
    // Position by position: the covered positions are stored alike in every series.
    component(a.re.data(), a.im.data(), b.re.data(), b.im.data(), c.re.data(), c.im.data(), x.re.data(),
              x.im.data(), static_cast<int>(seg.cover.size()), referencePhase);
    return x;
}

// The division drops the fraction: a rate of 1000 at 60 Hz gives 16. A frequency above the rate
// gives 0, which Superimposed could not use as a divisor.
int32_t SuperimposedCycleLength(int32_t rate, int32_t lineFrequency, int32_t samplesPerCycle) {
    if (lineFrequency > 0) {
        const int32_t p = rate / lineFrequency;
        if (p >= 1) return p;
    }
    return samplesPerCycle;
}

int32_t SuperimposedPeriod(const LocationSegment& seg, int32_t lineFrequency) {
    if (seg.cycle.frequencyHz == velkorn::signal::kNominalFrequency)
        return SuperimposedCycleLength(seg.cycle.rateHz, lineFrequency, seg.N);
    return seg.N;
}

// A whole cycle repeats after N samples, so its reference needs no turn; with a period other than
// N the reference is subtracted unturned too.
bool RotatesReference(const LocationSegment& seg, int32_t period) {
    return !seg.cycle.whole() && period == seg.N;
}

// The period must be the one CoverWindow was given, or the reference position may not be covered.
// With period 20, position 110 has the phasor at 10 subtracted; positions below the period are
// their own reference and give zero.
PhasorSeries Superimposed(const PhasorSeries& x, const LocationSegment& seg, int32_t period) {
    PhasorSeries d(seg.cover);
    if (!RotatesReference(seg, period)) {
        seg.cover.ForEach([&](int32_t i) { d.set(i, x.at(i) - x.at(i % period)); });
        return d;
    }
    // A fractional cycle: the steady phasor at i is the one at r = i mod N turned on by the
    // fundamental's angle over the i - r samples between them.
    const double w = seg.cycle.radiansPerSample();
    // For a cycle of 16.67 samples with N = 17, r = 2 and i = 53 lie 51 samples apart: 3 turns and
    // about 21.6 degrees. Unturned, that angle would remain as a fault component in steady state.
    seg.cover.ForEach([&](int32_t i) {
        const int32_t r = i % period;
        const double a = w * (i - r);
        d.set(i, x.at(i) - x.at(r) * Complex(velkorn::signal::ExactCos(a), velkorn::signal::ExactSin(a)));
    });
    return d;
}

// The samples are subtracted before filtering, so a loop takes one filter pass instead of two.
PhasorSeries LoopPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t first, int32_t second) {
    const float* x = work.SignalSamples[first].data();
    const float* y = work.SignalSamples[second].data();
    return FilteredPhasorsOf(seg, [x, y](int32_t from, int32_t n, float* out) {
        for (int32_t j = 0; j < n; ++j) out[j] = x[from + j] - y[from + j];
    });
}

// A start of 100 with N = 20 gives 110, or 104 when only 105 positions are defined. Without
// positions it gives 0, which no series holds.
int32_t FaultValuesPosition(const LocationSegment& seg) {
    const int64_t wanted = static_cast<int64_t>(seg.s) + seg.N / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max(seg.positions - 1, 0)));
}

FaultValues MeasureFaultValues(const LocationSegment& seg, const PhasorSeries& u, const PhasorSeries& i) {
    if (seg.positions <= 0) return FaultValues{};
    const int32_t p = FaultValuesPosition(seg);
    // Correctly rounded magnitudes: the record's doubles are the same bits on every platform.
    return {velkorn::signal::ExactHypot(u.at(p).real(), u.at(p).imag()),
            velkorn::signal::ExactHypot(i.at(p).real(), i.at(p).imag())};
}

float MeanDistance(const LocationSegment& seg, const DistanceSeries& d, PositionWindow window) {
    return WindowMean(d.values, d.first, window, seg.firstComputed(), seg.positions);
}

// WindowMean skips NaN, so positions where the method sets no distance do not count; zeros would
// pull the mean down.
DistanceSeries EmptyDistanceSeries(const LocationSegment& seg) {
    return {seg.distanceFrom,
            std::vector<float>(static_cast<size_t>(std::max(seg.distanceTo - seg.distanceFrom, 0)),
                               std::numeric_limits<float>::quiet_NaN())};
}

}  // namespace velkorn::lineanalysis
