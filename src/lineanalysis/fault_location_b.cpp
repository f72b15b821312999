// Fault location by the resistance-eliminating method: the loop impedance is taken as
// U / I = d Z1 + Rf Y, with Y a reference built from superimposed currents whose angle follows
// the current through the fault resistance, and the real Rf is eliminated with the line's X/R
// ratio. The superimposed currents subtract the value one power-system cycle earlier (P samples,
// rate / line frequency), so 60 Hz recordings keep their own pre-fault reference.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "lineanalysis/fault_location.h"

namespace velkorn::lineanalysis {
namespace {

const Complex kJ(0.0, 1.0);

// Phase-to-phase loop of the sound phase: B-C, C-A, A-B.
void LoopPhases(int32_t soundPhase, int32_t& first, int32_t& second) {
    static const int32_t kFirst[3] = {2, 3, 1};
    static const int32_t kSecond[3] = {3, 1, 2};
    first = kFirst[soundPhase - 1];
    second = kSecond[soundPhase - 1];
}

// Distance at one position from U / I = d Z1 + Rf Y with real Rf:
// Rf = (u R - X) / (u Re Y - Im Y), u = X1 / R1, and d X1 = X - Im(Y) Rf.
// A line entered without resistance (R1 = 0) takes the limit Rf = R / Re Y.
double ResistanceFreeDistance(Complex u, Complex i, Complex y, float r1, float x1) {
    const Complex z = u * std::conj(i) / std::norm(i);
    const double x = z.imag(), r = z.real();
    double rf;
    if (r1 != 0.0f) {
        const double ratio = static_cast<float>(x1 / r1);
        rf = (ratio * r - x) / (ratio * y.real() - y.imag());
    } else {
        rf = r / y.real();
    }
    return (x - y.imag() * rf) / x1;
}

struct Loop {
    PhasorSeries u, i, y;
};

DistanceSeries Distances(const LineModel& line, const LocationSegment& seg, const Loop& loop) {
    DistanceSeries d = EmptyDistanceSeries(seg);
    for (int32_t p = seg.distanceFrom; p < seg.distanceTo; ++p)
        d.set(p, ResistanceFreeDistance(loop.u.at(p), loop.i.at(p), loop.y.at(p), line.SecR1, line.SecX1));
    return d;
}

// Phase to ground: the fault current follows the superimposed zero-sequence current; its
// reference cycle is samples 1 .. P (samples 0 .. P give no fault component).
DistanceSeries PhaseToGround(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                             FaultValues& values, int32_t phase, int32_t period) {
    const float* i0s = work.SignalSamples[kI0sum].data();
    // For a fractional cycle the reference is the value a whole number of periods back in
    // samples 1 .. P, interpolated.
    const bool fractional = RotatesReference(seg, period);
    const velkorn::signal::LineCycle cycle = seg.cycle;
    const PhasorSeries di0 =
        FilteredPhasorsOf(seg, [i0s, period, fractional, cycle](int32_t first, int32_t n, float* out) {
            for (int32_t k = 0; k < n; ++k) {
                const int32_t j = first + k;
                if (fractional) {
                    out[k] =
                        i0s[j] - (j == 0 ? i0s[0] : velkorn::signal::FirstCycleValue(i0s + 1, j - 1, cycle));
                    continue;
                }
                const int32_t ref = j == 0 ? 0 : ((j - 1) % period) + 1;
                out[k] = i0s[j] - i0s[ref];
            }
        });
    const PhasorSeries uPhase = FilteredPhasors(seg, work.SignalSamples[kUa + phase - 1]);
    const PhasorSeries iPhase = SlotPhasors(work, seg, kIa + phase - 1);
    const PhasorSeries i0 = SlotPhasors(work, seg, kI0sum);
    values = MeasureFaultValues(seg, uPhase, iPhase);

    const Complex k0(line.K0Re, line.K0Im);
    Loop loop{uPhase, PhasorSeries(seg.cover), PhasorSeries(seg.cover)};
    seg.cover.ForEach([&](int32_t p) {
        const Complex ic = iPhase.at(p) + k0 * i0.at(p);
        loop.i.set(p, ic);
        loop.y.set(p, di0.at(p) / ic);
    });
    return Distances(line, seg, loop);
}

// The phase-to-phase and two-phase-to-ground loops between the two faulted phases, with the
// fault component `fault` (referred to the sound phase) turned into Y = j fault / I.
DistanceSeries PhasePairLoop(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                             FaultValues& values, int32_t soundPhase, const PhasorSeries& fault) {
    int32_t first = 0, second = 0;
    LoopPhases(soundPhase, first, second);
    Loop loop{LoopPhasors(work, seg, kUa + first - 1, kUa + second - 1),
              LoopPhasors(work, seg, kIa + first - 1, kIa + second - 1), PhasorSeries(seg.cover)};
    values = MeasureFaultValues(seg, loop.u, loop.i);
    seg.cover.ForEach([&](int32_t p) { loop.y.set(p, kJ * fault.at(p) / loop.i.at(p)); });
    return Distances(line, seg, loop);
}

DistanceSeries PhaseToPhase(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                            FaultValues& values, int32_t soundPhase, int32_t period) {
    const PhasorSeries di2 = Superimposed(CurrentSequence(work, seg, false, soundPhase), seg, period);
    return PhasePairLoop(work, line, seg, values, soundPhase, di2);
}

DistanceSeries TwoPhaseToGround(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                                FaultValues& values, int32_t soundPhase, int32_t period) {
    const PhasorSeries di1 = Superimposed(CurrentSequence(work, seg, true, soundPhase), seg, period);
    const PhasorSeries di2 = Superimposed(CurrentSequence(work, seg, false, soundPhase), seg, period);
    PhasorSeries fault(seg.cover);
    seg.cover.ForEach([&](int32_t p) { fault.set(p, di2.at(p) - di1.at(p)); });
    return PhasePairLoop(work, line, seg, values, soundPhase, fault);
}

// Three phases: phase A, the fault current following the superimposed positive sequence.
DistanceSeries ThreePhase(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                          FaultValues& values, int32_t period) {
    Loop loop{FilteredPhasors(seg, work.SignalSamples[kUa]), SlotPhasors(work, seg, kIa),
              PhasorSeries(seg.cover)};
    values = MeasureFaultValues(seg, loop.u, loop.i);
    const PhasorSeries di1 = Superimposed(CurrentSequence(work, seg, true, 1), seg, period);
    seg.cover.ForEach([&](int32_t p) { loop.y.set(p, di1.at(p) / loop.i.at(p)); });
    return Distances(line, seg, loop);
}

}  // namespace

std::optional<LocationResult> LocateFaultB(const SegmentWork& work, const LineModel& line,
                                           const FaultWindow& fault, CallOptions& options) {
    FaultLoop loop;
    int32_t phase = 0;
    if (!FaultLoopOf(fault.faultType, loop, phase)) return std::nullopt;
    LocationSegment seg;
    if (!PrepareLocationSegment(work, fault, seg)) return std::nullopt;
    const int32_t period = SuperimposedPeriod(seg, fault.lineFrequency);

    velkorn::signal::PhasorEvaluator filter;
    const PositionWindow window =
        CoverWindow(options, ResistanceMethodWindow(seg.s, seg.e, seg.N, loop), period, filter, seg);

    LocationResult result;
    // A loop this end feeds (almost) no fault current into cannot be located.
    if (!LoopCarriesCurrent(seg, LoopCurrentOf(work, line, seg, loop, phase), line.RatedSecondaryCurrent)) {
        result.located = false;
        return result;
    }
    DistanceSeries d;
    switch (loop) {
        case FaultLoop::kPhaseToGround:
            d = PhaseToGround(work, line, seg, result.values, phase, period);
            break;
        case FaultLoop::kPhaseToPhase:
            d = PhaseToPhase(work, line, seg, result.values, phase, period);
            break;
        case FaultLoop::kTwoPhaseToGround:
            d = TwoPhaseToGround(work, line, seg, result.values, phase, period);
            break;
        case FaultLoop::kThreePhase:
            d = ThreePhase(work, line, seg, result.values, period);
            break;
    }
    result.distance = MeanDistance(seg, d, window);
    result.curve = MethodCurve{std::move(d), window};
    return result;
}

}  // namespace velkorn::lineanalysis
