// The quantities both location methods form from a fault segment: the checked segment view and
// the positions its series cover, phasor series (the line analysis's signal slots or loops of
// them, filtered at those positions), symmetrical components, superimposed (fault-component)
// series and the distance series.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "lineanalysis/location_window.h"
#include "lineanalysis/signal_evaluation.h"
#include "platform/numeric_cast.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

using Complex = std::complex<double>;

// A double stored in an f32 series: values beyond the f32 range become infinities.
using ::ToSingle;

// The phasor positions a location's series hold: positions 0 .. head-1 (the first cycle, which
// the superimposed quantities refer to) and from .. to-1, stored one after the other. The
// whole-series evaluation covers every defined position (head 0, from 0, to positions); the
// default one the positions its window averages and the fault values' position, with the first
// cycle before them.
struct PositionCover {
    int32_t head = 0;
    int32_t from = 0;
    int32_t to = 0;
    size_t size() const { return static_cast<size_t>(head) + static_cast<size_t>(to - from); }
    size_t IndexOf(int32_t p) const {
        return p < head ? static_cast<size_t>(p) : static_cast<size_t>(head) + static_cast<size_t>(p - from);
    }
    // Calls f(p) for every covered position in increasing order.
    template <typename F>
    void ForEach(F f) const {
        for (int32_t p = 0; p < head; ++p) f(p);
        for (int32_t p = from; p < to; ++p) f(p);
    }
};

// One quantity's phasor series: f32 real and imaginary parts at the covered phasor positions.
struct PhasorSeries {
    PositionCover cover;
    std::vector<float> re, im;
    explicit PhasorSeries(const PositionCover& c) : cover(c), re(c.size(), 0.0f), im(c.size(), 0.0f) {}
    Complex at(int32_t i) const { return {re[cover.IndexOf(i)], im[cover.IndexOf(i)]}; }
    void set(int32_t i, Complex v) {
        re[cover.IndexOf(i)] = ToSingle(v.real());
        im[cover.IndexOf(i)] = ToSingle(v.imag());
    }
};

// The fault segment as the location methods see it. Phasor positions 0 .. positions-1 are
// defined (positions = count - N); distances are computed at distanceFrom .. distanceTo-1: at
// the positions from max(s, 0) on that the work's evaluation forms of the averaged window
// (CoverWindow): all of them with the whole-series evaluation, the window's otherwise.
struct LocationSegment {
    SampleSegment source{};              // the recording's segment
    velkorn::signal::LineCycle cycle{};  // its cycle, which sets the phasor filter
    int32_t count = 0;                   // samples in the segment
    int32_t N = 0;                       // samples per cycle
    int32_t s = 0;                       // fault start (DisturbanceStart)
    int32_t e = 0;                       // fault end (FaultEnd)
    int32_t positions = 0;               // defined phasor positions
    int32_t firstComputed() const { return s > 0 ? s : 0; }
    // The evaluation of the work the segment's samples come from.
    const SignalEvaluation* evaluation = &WholeSeriesSignals();
    PositionCover cover;  // the positions every series of the location holds
    int32_t distanceFrom = 0;
    int32_t distanceTo = 0;
    // The segment's filter for the covered positions; null: every series filtered whole.
    velkorn::signal::PhasorEvaluator* filter = nullptr;
};

// A distance series: the distances at positions first .. first + values.size() - 1, NaN where
// none is computed.
struct DistanceSeries {
    int32_t first = 0;
    std::vector<float> values;
    void set(int32_t p, double d) { values[static_cast<size_t>(p - first)] = ToSingle(d); }
};

// A method's distances with the window it averages: its curve over the fault.
struct MethodCurve {
    DistanceSeries series;
    PositionWindow window;
};

// Checks the fault's segment and the arrays the line analysis prepared in work (signal samples
// of Ua..Uc and Ia..I0sum over the whole segment, current phasors over every defined position
// with the whole-series evaluation). False, with nothing set, when any is missing. Covers every
// defined position.
bool PrepareLocationSegment(const SegmentWork& work, const FaultWindow& fault, LocationSegment& seg);

// The window a method averages (ChooseWindow, which may write the caller's window back to
// options); without the whole-series evaluation the segment's cover and distance positions are
// narrowed to it, with the fault values' position and the superimposed quantities' reference
// cycle of `period` positions, and `filter` (set to the segment's rate) forms their phasors.
// With options.KeepLocationCurves the distances cover the whole fault as well (its start to its
// end), for the method's curve.
PositionWindow CoverWindow(CallOptions& options, PositionWindow automatic, int32_t period,
                           velkorn::signal::PhasorEvaluator& filter, LocationSegment& seg);

// The line analysis's phasor series of a signal slot (the current slots): its phasor arrays with
// the whole-series evaluation, its samples filtered at the covered positions otherwise (the
// same values).
PhasorSeries SlotPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t slot);

// The phasor series of samples covering the whole segment, by the segment's phasor filter.
PhasorSeries FilteredPhasors(const LocationSegment& seg, const ZeroedSeries& samples);

// The phasor series of samples that samples(first, n, out) writes (samples first .. first+n-1 of
// the segment into out): the whole segment's, or those the covered positions' windows read.
template <typename Samples>
PhasorSeries FilteredPhasorsOf(const LocationSegment& seg, Samples samples);

// Positive- or negative-sequence component of the three phase currents' phasors of work,
// referred to referencePhase (1 A, 2 B, 3 C).
PhasorSeries CurrentSequence(const SegmentWork& work, const LocationSegment& seg, bool positive,
                             int32_t referencePhase);

// Samples per power-system cycle for superimposed quantities: rate / line frequency. A
// configuration without a usable line frequency (0, negative, or above the rate) falls back to
// samplesPerCycle, the nominal cycle of the phasor filter.
int32_t SuperimposedCycleLength(int32_t rate, int32_t lineFrequency, int32_t samplesPerCycle);

// The cycle of the superimposed quantities of method B: SuperimposedCycleLength at the nominal
// frequency (the configured line frequency, as the method has always read it), the segment's
// N at any other analysed frequency.
int32_t SuperimposedPeriod(const LocationSegment& seg, int32_t lineFrequency);

// Whether Superimposed turns its reference: a fractional cycle taken at its N.
bool RotatesReference(const LocationSegment& seg, int32_t period);

// Fault component of a phasor series: x[i] - x[i mod period], the phasor at the same point of
// the segment's first cycle (positions of one cycle apart share their reference angle). For a
// fractional cycle taken at its N the reference is turned by the fundamental's angle over the
// samples between the two positions.
PhasorSeries Superimposed(const PhasorSeries& x, const LocationSegment& seg, int32_t period);

// The phasors of slot first minus slot second of work (a phase-to-phase loop).
PhasorSeries LoopPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t first, int32_t second);

// The peak magnitudes of the fault loop's voltage and current (FaultVoltage, FaultCurrent).
struct FaultValues {
    double voltage = 0.0;
    double current = 0.0;
};

// The position of the fault values: half a cycle after the fault start, at the last defined
// position when that lies beyond it.
int32_t FaultValuesPosition(const LocationSegment& seg);

// The peak magnitudes of u and i half a cycle after the fault start (at the last defined position
// when that lies beyond it); zeros without defined positions.
FaultValues MeasureFaultValues(const LocationSegment& seg, const PhasorSeries& u, const PhasorSeries& i);

// The mean of the distance series over the window CoverWindow chose.
float MeanDistance(const LocationSegment& seg, const DistanceSeries& d, PositionWindow window);

// A distance series of the segment's distance positions, not yet computed anywhere (NaN).
DistanceSeries EmptyDistanceSeries(const LocationSegment& seg);

// ---- Template definition ----

// The whole-series filter of the segment's samples into x (covering every defined position).
void FilterWholeSegment(const LocationSegment& seg, const std::vector<float>& samples, PhasorSeries& x);

template <typename Samples>
PhasorSeries FilteredPhasorsOf(const LocationSegment& seg, Samples samples) {
    PhasorSeries x(seg.cover);
    std::vector<float> buffer;
    if (!seg.filter) {
        buffer.resize(static_cast<size_t>(seg.count));
        samples(0, seg.count, buffer.data());
        FilterWholeSegment(seg, buffer, x);
        return x;
    }
    // A position's window reads its own sample and the N after it.
    size_t offset = 0;
    const auto piece = [&](int32_t a, int32_t b) {
        if (a >= b) return;
        const int32_t n =
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(b) + seg.N, seg.count) - a);
        buffer.resize(static_cast<size_t>(n));
        samples(a, n, buffer.data());
        seg.filter->Evaluate(buffer.data(), n, 0, b - a - 1, x.re.data() + offset, x.im.data() + offset);
        offset += static_cast<size_t>(b - a);
    };
    piece(0, seg.cover.head);
    piece(seg.cover.from, seg.cover.to);
    return x;
}

}  // namespace velkorn::lineanalysis
