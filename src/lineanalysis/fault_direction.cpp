#include "lineanalysis/fault_direction.h"

#include <cmath>
#include <complex>

#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/exact_math.h"

namespace velkorn::lineanalysis {

namespace {

using Complex = std::complex<double>;

// The positive- or negative-sequence phasor of three phase slots at a position.
Complex SequenceAt(SegmentWork& work, int firstSlot, int32_t p, bool negative) {
    const Complex a(-0.5, std::sqrt(3.0) / 2.0);
    Complex x[3];
    for (int q = 0; q < 3; ++q) {
        const PhasorView v = ReadPhasors(work, firstSlot + q, p, p);
        x[q] = Complex(v.re[p], v.im[p]);
    }
    return negative ? (x[0] + a * a * x[1] + a * x[2]) / 3.0 : (x[0] + a * x[1] + a * a * x[2]) / 3.0;
}

}  // namespace

FaultDirection DirectionAtRelay(SegmentWork& work, const LineModel& line, int32_t faultType, int32_t start) {
    const int32_t N = work.SamplesPerCycle;
    if (N < 1 || start < 0) return FaultDirection::kUnknown;
    // The fault's window from half a cycle after the start; the pre-fault one two whole cycles
    // (at a fractional cycle: N samples each, the angle between them turned back) before it.
    const int64_t faultAt = static_cast<int64_t>(start) + N / 2;
    const int64_t before = faultAt - 2 * static_cast<int64_t>(N);
    const int64_t last = static_cast<int64_t>(work.SegmentLength) - N - 1;
    if (before < 0 || faultAt > last || static_cast<size_t>(faultAt) >= work.CommonLength())
        return FaultDirection::kUnknown;
    const bool balanced = faultType == 14 || faultType == 15;
    const bool negative = !balanced;
    const double turn = work.Cycle.whole() ? 0.0 : work.Cycle.radiansPerSample() * 2.0 * N;
    const Complex rotation(velkorn::signal::ExactCos(turn), velkorn::signal::ExactSin(turn));
    const int32_t pf = static_cast<int32_t>(faultAt), pp = static_cast<int32_t>(before);
    const Complex du = SequenceAt(work, kUa, pf, negative) - rotation * SequenceAt(work, kUa, pp, negative);
    const Complex di = SequenceAt(work, kIa, pf, negative) - rotation * SequenceAt(work, kIa, pp, negative);
    // Peak phasors: a twentieth of the rated current's peak at least.
    const double rated = line.RatedSecondaryCurrent > 0.0f ? line.RatedSecondaryCurrent : 1.0;
    if (!(std::abs(di) >= 0.05 * rated * std::sqrt(2.0))) return FaultDirection::kUnknown;
    const double theta = std::atan2(static_cast<double>(line.SecX1), static_cast<double>(line.SecR1));
    const double torque = (du * std::conj(di) * Complex(std::cos(theta), -std::sin(theta))).real();
    if (!std::isfinite(torque) || torque == 0.0) return FaultDirection::kUnknown;
    return torque < 0.0 ? FaultDirection::kForward : FaultDirection::kReverse;
}

FaultSide SideOf(FaultDirection direction, float D, float L) {
    const double margin = 0.1 + 0.003 * static_cast<double>(L);
    // A reverse fault's loop reactance is negative; one at the station's own bus measures about
    // zero, where only the direction tells the sides apart.
    const bool nearRelay = static_cast<double>(D) < margin + 0.1 * static_cast<double>(L);
    if (static_cast<double>(D) < -margin || (direction == FaultDirection::kReverse && nearRelay))
        return FaultSide::kBehindRelay;
    if (static_cast<double>(D) > static_cast<double>(L) + margin) return FaultSide::kBeyondFarBus;
    return FaultSide::kOnLine;
}

}  // namespace velkorn::lineanalysis
