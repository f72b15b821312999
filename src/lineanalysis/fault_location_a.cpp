// Fault location by the default method: reactance-type loop equations polarised by a current
// whose angle follows the fault current (negative sequence, the superimposed positive minus the
// negative sequence, or the superimposed phase current), so that the voltage across the fault
// resistance drops out of the part of the equation that is evaluated.
//
// Every phasor position from the fault start on gives a distance; the mean over a window fitted
// to the fault's duration is the result. The phase-to-phase loops are formed over the whole
// segment, so that phasors of cycles reaching past the fault end use the recorded samples.
#include <cstdint>
#include <utility>
#include <vector>

#include "lineanalysis/fault_location.h"

namespace velkorn::lineanalysis {
namespace {

// Faulted phase (1 A, 2 B, 3 C) to its voltage and current slots.
int32_t VoltageSlot(int32_t phase) { return kUa + phase - 1; }
int32_t CurrentSlot(int32_t phase) { return kIa + phase - 1; }

// Phase to ground: Im(U conj I2) = d Im(Z1 Ic conj I2), with Ic the zero-sequence compensated
// phase current; the fault current is in phase with the local negative sequence. Polarised by
// the zero-sequence current instead, the voltage across a ground resistance that two faulted
// phases share (in phase with the fault's zero-sequence current) drops out; polarised by the
// loop current itself, it is the loop's reactance.
// The current a phase-to-ground loop is polarised by.
enum class Polarisation { kNegativeSequence, kZeroSequence, kLoopCurrent };

DistanceSeries PhaseToGround(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                             FaultValues& values, int32_t phase,
                             Polarisation polarisation = Polarisation::kNegativeSequence) {
    const PhasorSeries i2 = polarisation == Polarisation::kZeroSequence
                                ? SlotPhasors(work, seg, kI0sum)
                                : CurrentSequence(work, seg, false, phase);
    const PhasorSeries u = FilteredPhasors(seg, work.SignalSamples[VoltageSlot(phase)]);
    const PhasorSeries i = SlotPhasors(work, seg, CurrentSlot(phase));
    const PhasorSeries i0 = SlotPhasors(work, seg, kI0sum);
    values = MeasureFaultValues(seg, u, i);

    const Complex k0(line.K0Re, line.K0Im);
    const double r1 = line.SecR1, x1 = line.SecX1;
    DistanceSeries d = EmptyDistanceSeries(seg);
    for (int32_t p = seg.distanceFrom; p < seg.distanceTo; ++p) {
        const Complex ic = i.at(p) + k0 * i0.at(p);
        const Complex uu = u.at(p), n = polarisation == Polarisation::kLoopCurrent ? ic : i2.at(p);
        const double num = uu.imag() * n.real() - uu.real() * n.imag();
        const double den = x1 * (ic.real() * n.real() + ic.imag() * n.imag()) +
                           r1 * (ic.imag() * n.real() - ic.real() * n.imag());
        d.set(p, num / den);
    }
    return d;
}

// Re(U conj Pol) / Re(Z1 I conj Pol) over the loop U, I with polarising current Pol.
DistanceSeries RealPartRatio(const LineModel& line, const LocationSegment& seg, const PhasorSeries& u,
                             const PhasorSeries& i, const PhasorSeries& pol) {
    const double r1 = line.SecR1, x1 = line.SecX1;
    DistanceSeries d = EmptyDistanceSeries(seg);
    for (int32_t p = seg.distanceFrom; p < seg.distanceTo; ++p) {
        const Complex uu = u.at(p), ii = i.at(p), n = pol.at(p);
        const double num = uu.real() * n.real() + uu.imag() * n.imag();
        const double den = r1 * (ii.real() * n.real() + ii.imag() * n.imag()) -
                           x1 * (ii.imag() * n.real() - ii.real() * n.imag());
        d.set(p, num / den);
    }
    return d;
}

// Phase to phase: the loop voltage across the fault resistance is in quadrature with the
// negative sequence referred to the sound phase, so the real part of U conj I2 carries no Rf.
DistanceSeries PhaseToPhase(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                            FaultValues& values, int32_t soundPhase) {
    const PhasorSeries i2 = CurrentSequence(work, seg, false, soundPhase);
    int32_t first = 0, second = 0;
    FaultedPair(soundPhase, first, second);
    const PhasorSeries u = LoopPhasors(work, seg, VoltageSlot(first), VoltageSlot(second));
    const PhasorSeries i = LoopPhasors(work, seg, CurrentSlot(first), CurrentSlot(second));
    values = MeasureFaultValues(seg, u, i);
    return RealPartRatio(line, seg, u, i, i2);
}

// Two phases to ground: the loop's fault current follows the superimposed positive sequence
// minus the negative sequence, both referred to the sound phase.
DistanceSeries TwoPhaseToGround(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                                FaultValues& values, int32_t soundPhase) {
    const PhasorSeries i1 = CurrentSequence(work, seg, true, soundPhase);
    const PhasorSeries i2 = CurrentSequence(work, seg, false, soundPhase);
    const PhasorSeries di1 = Superimposed(i1, seg, seg.N);
    int32_t first = 0, second = 0;
    FaultedPair(soundPhase, first, second);
    const PhasorSeries u = LoopPhasors(work, seg, VoltageSlot(first), VoltageSlot(second));
    const PhasorSeries i = LoopPhasors(work, seg, CurrentSlot(first), CurrentSlot(second));
    values = MeasureFaultValues(seg, u, i);
    PhasorSeries pol(seg.cover);
    seg.cover.ForEach([&](int32_t p) { pol.set(p, di1.at(p) - i2.at(p)); });
    return RealPartRatio(line, seg, u, i, pol);
}

// Three phases: phase A with its superimposed current as polarisation, in primary quantities.
DistanceSeries ThreePhase(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                          FaultValues& values) {
    const PhasorSeries u = FilteredPhasors(seg, work.SignalSamples[kUa]);
    const PhasorSeries i = SlotPhasors(work, seg, kIa);
    values = MeasureFaultValues(seg, u, i);
    const PhasorSeries di = Superimposed(i, seg, seg.N);

    const double vt = line.VtRatio, ct = line.CtRatio;
    const double r1 = line.LineR1, x1 = line.LineX1;
    DistanceSeries d = EmptyDistanceSeries(seg);
    for (int32_t p = seg.distanceFrom; p < seg.distanceTo; ++p) {
        const Complex up(ToSingle(u.at(p).real() * vt), ToSingle(u.at(p).imag() * vt));
        const Complex ip(ToSingle(i.at(p).real() * ct), ToSingle(i.at(p).imag() * ct));
        const Complex dp(ToSingle(di.at(p).real() * ct), ToSingle(di.at(p).imag() * ct));
        const double num = up.imag() * dp.real() - up.real() * dp.imag();
        const double den = x1 * (dp.real() * ip.real() + dp.imag() * ip.imag()) +
                           r1 * (dp.real() * ip.imag() - dp.imag() * ip.real());
        d.set(p, num / den);
    }
    return d;
}

}  // namespace

std::optional<LocationResult> LocateFaultA(const SegmentWork& work, const LineModel& line,
                                           const FaultWindow& fault, CallOptions& options) {
    FaultLoop loop;
    int32_t phase = 0;
    if (!FaultLoopOf(fault.faultType, loop, phase)) return std::nullopt;
    LocationSegment seg;
    if (!PrepareLocationSegment(work, fault, seg)) return std::nullopt;

    velkorn::signal::PhasorEvaluator filter;
    const PositionWindow window =
        CoverWindow(options, DefaultMethodWindow(seg.s, seg.e, seg.N), seg.N, filter, seg);

    LocationResult result;
    const float rated = line.RatedSecondaryCurrent;
    if (!LoopCarriesCurrent(seg, LoopCurrentOf(work, line, seg, loop, phase), rated)) {
        // A weak source behind this end: the loop carries (almost) no fault current. A fault to
        // ground may still be located on its phase-to-ground loops, which the zero-sequence
        // current of a grounded transformer here feeds; the mean of those that carry current.
        result.located = false;
        if (loop != FaultLoop::kTwoPhaseToGround) return result;
        int32_t first = 0, second = 0;
        FaultedPair(phase, first, second);
        double sum = 0.0;
        int located = 0;
        // The curve: the mean of the located loops' distances at each position.
        DistanceSeries curve = EmptyDistanceSeries(seg);
        for (int32_t faulted : {first, second}) {
            if (!LoopCarriesCurrent(seg, LoopCurrentOf(work, line, seg, FaultLoop::kPhaseToGround, faulted),
                                    rated))
                continue;
            FaultValues values;
            const DistanceSeries g = PhaseToGround(work, line, seg, values, faulted);
            if (located == 0) result.values = values;
            sum += MeanDistance(seg, g, window);
            for (size_t k = 0; k < curve.values.size() && k < g.values.size(); ++k)
                curve.values[k] = located == 0 ? g.values[k] : 0.5f * (curve.values[k] + g.values[k]);
            ++located;
        }
        if (located == 0) return result;
        result.located = true;
        result.distance = static_cast<float>(sum / located);
        result.curve = MethodCurve{std::move(curve), window};
        return result;
    }
    DistanceSeries d;
    switch (loop) {
        case FaultLoop::kPhaseToGround:
            d = PhaseToGround(work, line, seg, result.values, phase);
            break;
        case FaultLoop::kPhaseToPhase:
            d = PhaseToPhase(work, line, seg, result.values, phase);
            break;
        case FaultLoop::kTwoPhaseToGround:
            d = TwoPhaseToGround(work, line, seg, result.values, phase);
            break;
        case FaultLoop::kThreePhase:
            d = ThreePhase(work, line, seg, result.values);
            break;
    }
    result.distance = MeanDistance(seg, d, window);
    result.curve = MethodCurve{std::move(d), window};
    return result;
}

std::optional<GroundLoopDistances> LocateGroundLoops(const SegmentWork& work, const LineModel& line,
                                                     const FaultWindow& fault, CallOptions& options) {
    FaultLoop loop;
    int32_t phase = 0;
    if (!FaultLoopOf(fault.faultType, loop, phase) || loop != FaultLoop::kTwoPhaseToGround)
        return std::nullopt;
    LocationSegment seg;
    if (!PrepareLocationSegment(work, fault, seg)) return std::nullopt;
    velkorn::signal::PhasorEvaluator filter;
    const PositionWindow window =
        CoverWindow(options, DefaultMethodWindow(seg.s, seg.e, seg.N), seg.N, filter, seg);
    GroundLoopDistances loops;
    FaultedPair(phase, loops.phase[0], loops.phase[1]);
    for (int k = 0; k < 2; ++k) {
        if (!LoopCarriesCurrent(seg,
                                LoopCurrentOf(work, line, seg, FaultLoop::kPhaseToGround, loops.phase[k]),
                                line.RatedSecondaryCurrent))
            continue;
        FaultValues values;
        const auto mean = [&](Polarisation polarisation) {
            return MeanDistance(seg, PhaseToGround(work, line, seg, values, loops.phase[k], polarisation),
                                window);
        };
        loops.distance[k] = mean(Polarisation::kZeroSequence);
        loops.negativePolarised[k] = mean(Polarisation::kNegativeSequence);
        loops.reactance[k] = mean(Polarisation::kLoopCurrent);
        loops.located[k] = true;
    }
    return loops;
}

void StoreLocation(Findings& findings, const LocationResult& result) {
    findings.FaultDistance = result.distance;
    findings.FaultVoltage = result.values.voltage;
    findings.FaultCurrent = result.values.current;
}

}  // namespace velkorn::lineanalysis
