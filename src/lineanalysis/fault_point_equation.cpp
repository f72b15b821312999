#include "lineanalysis/fault_point_equation.h"

#include <cmath>

namespace velkorn::lineanalysis {

namespace {

const Complex kA{-0.5, 0.86602540378443864676};

// The negative fault resistance still taken as a bolted fault's, as a share of the line's
// impedance.
constexpr double kBoltedBlur = 0.02;

bool Lumped(const SequenceLine& line) { return line.y == Complex{}; }

}  // namespace

std::array<Complex, 3> SequencesOf(const std::array<Complex, 3>& abc, int phase) {
    const int k = (phase >= 1 && phase <= 3) ? phase - 1 : 0;
    const Complex p = abc[static_cast<size_t>(k)], q = abc[static_cast<size_t>((k + 1) % 3)],
                  r = abc[static_cast<size_t>((k + 2) % 3)];
    const Complex a2 = kA * kA;
    return {(p + q + r) / 3.0, (p + kA * q + a2 * r) / 3.0, (p + a2 * q + kA * r) / 3.0};
}

Carried CarryAlong(const SequenceLine& line, Complex v, Complex i, double x) {
    if (Lumped(line)) return {v - x * line.z * i, i};
    // Telegrapher's solution: V(x) = V cosh(gx) - Zc I sinh(gx), I(x) = I cosh(gx) - V sinh(gx) / Zc.
    const Complex gamma = std::sqrt(line.z * line.y), zc = std::sqrt(line.z / line.y);
    const Complex ch = std::cosh(gamma * x), sh = std::sinh(gamma * x);
    return {v * ch - zc * i * sh, i * ch - v * sh / zc};
}

Complex ImpedanceBeyond(const SequenceLine& line, double lengthKm, double x, Complex zr) {
    const double rest = lengthKm - x;
    if (Lumped(line)) return zr + rest * line.z;
    const Complex gamma = std::sqrt(line.z * line.y), zc = std::sqrt(line.z / line.y);
    const Complex t = std::tanh(gamma * rest);
    return zc * (zr + zc * t) / (zc + zr * t);
}

LoopAtPoint LoopAt(FaultLoop loop, const LineSequences& line, const EndSequences& end, Complex zr, double x) {
    const Carried u0 = CarryAlong(line.zero, end.v0, end.i0, x);
    const Carried u1 = CarryAlong(line.positive, end.v1, end.i1, x);
    const Carried u2 = CarryAlong(line.positive, end.v2, end.i2, x);
    const Complex beyond = ImpedanceBeyond(line.positive, line.lengthKm, x, zr);
    // The fault current of a sequence: what arrives from this end plus what the remote source
    // feeds, the fault-component voltage at x over the impedance behind x.
    const auto fault = [&](Complex v, Complex i) {
        const Carried c = CarryAlong(line.positive, v, i, x);
        return c.i - c.v / beyond;
    };
    switch (loop) {
        case FaultLoop::kPhaseToGround:
            return {u0.v + u1.v + u2.v, fault(end.v2, end.i2)};
        case FaultLoop::kPhaseToPhase:
            return {u1.v - u2.v, -fault(end.v2, end.i2)};
        case FaultLoop::kTwoPhaseToGround:
            return {u1.v - u2.v, fault(end.dv1, end.di1) - fault(end.v2, end.i2)};
        case FaultLoop::kThreePhase:
        default:
            return {u1.v, fault(end.dv1, end.di1)};
    }
}

std::vector<FaultPoint> FaultPoints(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                    Complex zr, double from, double to) {
    std::vector<FaultPoint> roots;
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to)) return roots;
    // g(x) = Im(V conj(I)) vanishes where the loop voltage is in phase with the fault current;
    // divided by |I| and a voltage scale of the loop it stays continuous through a bolted
    // fault's point (where V itself passes through zero) and bounded at a pole of I.
    const double scale = std::abs(LoopAt(loop, line, end, zr, from).voltage) +
                         std::abs(LoopAt(loop, line, end, zr, to).voltage) + 1e-300;
    const auto g = [&](double x) {
        const LoopAtPoint p = LoopAt(loop, line, end, zr, x);
        const Complex s = p.voltage * std::conj(p.faultCurrent);
        return s.imag() / (scale * std::max(std::abs(p.faultCurrent), 1e-300));
    };
    constexpr int kSteps = 240;
    double previousX = from, previous = g(from);
    for (int k = 1; k <= kSteps; ++k) {
        const double x = from + (to - from) * k / kSteps;
        const double value = g(x);
        if (std::isfinite(value) && std::isfinite(previous) && (previous <= 0.0) != (value <= 0.0)) {
            double a = previousX, b = x, ga = previous;
            for (int it = 0; it < 48; ++it) {
                const double m = 0.5 * (a + b);
                const double gm = g(m);
                if ((ga <= 0.0) == (gm <= 0.0)) {
                    a = m;
                    ga = gm;
                } else {
                    b = m;
                }
            }
            const double root = 0.5 * (a + b);
            const double residual = g(root);
            const LoopAtPoint p = LoopAt(loop, line, end, zr, root);
            const double i2 = std::norm(p.faultCurrent);
            const double resistance = i2 > 0.0 ? (p.voltage * std::conj(p.faultCurrent)).real() / i2 : 0.0;
            // A sign change through a pole of the fault current is no root; a fault resistance
            // must not be negative (a bolted fault sits at its edge, which the measurement's
            // errors blur by a little of the line's impedance).
            if (std::fabs(residual) < 1e-3 &&
                resistance > -kBoltedBlur * std::abs(line.positive.z) * line.lengthKm)
                roots.push_back({root, resistance});
        }
        previousX = x;
        previous = value;
    }
    return roots;
}

std::optional<double> SolveFaultPoint(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                      Complex zr, double from, double to) {
    std::optional<FaultPoint> best;
    for (const FaultPoint& p : FaultPoints(loop, line, end, zr, from, to))
        if (!best || p.resistance < best->resistance) best = p;
    if (!best) return std::nullopt;
    return best->km;
}

std::optional<double> NearestInPhasePoint(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                          Complex zr, double from, double to) {
    if (const auto root = SolveFaultPoint(loop, line, end, zr, from, to)) return root;
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    // No point where the two are in phase: the one where the angle between them is smallest,
    // the loop's own minimum, with the fault resistance not negative.
    const auto angle = [&](double x, double* resistive) {
        const LoopAtPoint p = LoopAt(loop, line, end, zr, x);
        const Complex s = p.voltage * std::conj(p.faultCurrent);
        if (resistive) *resistive = s.real();
        return std::fabs(std::arg(s));
    };
    constexpr int kSteps = 240;
    std::optional<double> best;
    double bestAngle = 0.0;
    const double h = (to - from) / kSteps;
    for (int k = 0; k <= kSteps; ++k) {
        const double x = from + h * k;
        double resistive = 0.0;
        const double here = angle(x, &resistive);
        if (!(resistive > 0.0) || (k > 0 && !(here <= angle(x - h, nullptr))) ||
            (k < kSteps && !(here <= angle(x + h, nullptr))))
            continue;
        // A minimum at an end of the range stays there.
        if (k == 0 || k == kSteps) {
            if (!best || here < bestAngle) {
                best = x;
                bestAngle = here;
            }
            continue;
        }
        double a = x - h, b = x + h;
        for (int it = 0; it < 60; ++it) {
            const double m1 = a + (b - a) / 3.0, m2 = b - (b - a) / 3.0;
            if (angle(m1, nullptr) <= angle(m2, nullptr))
                b = m2;
            else
                a = m1;
        }
        const double m = 0.5 * (a + b), at = angle(m, nullptr);
        if (!best || at < bestAngle) {
            best = m;
            bestAngle = at;
        }
    }
    return best;
}

}  // namespace velkorn::lineanalysis
