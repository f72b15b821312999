#include "signal/exact_math.h"

#include <cmath>
#include <limits>

namespace velkorn::signal {
namespace {

// A double-double: the unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's exact product (no fused multiply-add, so no compiler or processor changes it).
DoubleDouble TwoProduct(double a, double b) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double ta = kSplit * a, tb = kSplit * b;
    const double ah = ta - (ta - a), bh = tb - (tb - b);
    const double al = a - ah, bl = b - bh;
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = TwoSum(a.hi, b.hi);
    const DoubleDouble t = TwoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = QuickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return QuickTwoSum(s.hi, s.lo);
}

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
    DoubleDouble p = TwoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return QuickTwoSum(p.hi, p.lo);
}

DoubleDouble Divide(DoubleDouble a, double b) {
    const double q1 = a.hi / b;
    const DoubleDouble p = TwoProduct(q1, b);
    const double q2 = (((a.hi - p.hi) - p.lo) + a.lo) / b;
    return QuickTwoSum(q1, q2);
}

DoubleDouble Negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

// a / b by long division: three quotient digits, each from the remainder left by the ones before.
DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    DoubleDouble r = Add(a, Negate(Multiply(b, {q1, 0.0})));
    const double q2 = r.hi / b.hi;
    r = Add(r, Negate(Multiply(b, {q2, 0.0})));
    const double q3 = r.hi / b.hi;
    return Add(QuickTwoSum(q1, q2), {q3, 0.0});
}

// pi/2 = kHalfPi[0] + kHalfPi[1] + kHalfPi[2] to about 2^-160.
constexpr double kHalfPi[3] = {1.5707963267948966, 6.123233995736766e-17, -1.4973849048591698e-33};
constexpr double kTwoOverPi = 0.63661977236758134;

// r = x - q pi/2 in double-double, |r| <= pi/4 (a little more where q was rounded), with q the
// quadrant count.
DoubleDouble Reduce(double x, long long& q) {
    const double k = std::nearbyint(x * kTwoOverPi);
    q = static_cast<long long>(k);
    DoubleDouble r{x, 0.0};
    for (const double part : kHalfPi) {
        const DoubleDouble p = TwoProduct(k, part);
        r = Add(r, {-p.hi, -p.lo});
    }
    return r;
}

// The Taylor series of sin r (odd = true) or cos r around 0, by Horner's rule from the 30th
// power down: 1 - r^2/(2*3) (1 - r^2/(4*5) (...)) for the sine, with the factors (1*2), (3*4)
// for the cosine. The terms left out are below 2^-120 for |r| <= pi/4.
DoubleDouble Series(DoubleDouble r, bool odd) {
    const DoubleDouble r2 = Multiply(r, r);
    DoubleDouble t{1.0, 0.0};
    for (int n = odd ? 29 : 30; n >= 2; n -= 2) {
        // t = 1 - r^2 t / ((n - 1) n)
        const DoubleDouble term = Divide(Multiply(r2, t), static_cast<double>((n - 1) * n));
        t = Add({1.0, 0.0}, {-term.hi, -term.lo});
    }
    return odd ? Multiply(t, r) : t;
}

// sin x (sine = true) or cos x: the series of the reduced argument chosen by the quadrant.
double Evaluate(double x, bool sine) {
    if (!std::isfinite(x)) return x - x;  // NaN for infinities and NaN
    if (x == 0.0) return sine ? x : 1.0;
    long long q = 0;
    const DoubleDouble r = Reduce(x, q);
    const int quadrant = static_cast<int>(((q % 4) + 4) % 4) + (sine ? 0 : 1);
    const DoubleDouble v = Series(r, quadrant % 2 == 0);
    const double value = v.hi + v.lo;
    return (quadrant % 4) >= 2 ? -value : value;
}

// pi and pi/2 in double-double.
constexpr DoubleDouble kPiDD{3.141592653589793, 1.2246467991473532e-16};
constexpr DoubleDouble kHalfPiDD{kHalfPi[0], kHalfPi[1]};

// atan(k/8) for k = 0..8 in double-double: the points the argument is reduced to.
constexpr DoubleDouble kAtanEighths[9] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// atan t for 0 <= t <= 1: atan t = atan c + atan u with c = k/8 the nearest eighth and
// u = (t - c) / (1 + t c), |u| <= 1/16, whose Taylor series u (1 - u^2/3 + u^4/5 - ...) is
// summed by Horner's rule from the 29th power down; the terms left out are below 2^-116.
DoubleDouble AtanOfRatio(DoubleDouble t) {
    const int k = static_cast<int>(std::nearbyint(t.hi * 8.0));
    const double c = k / 8.0;
    const DoubleDouble u = Divide(Add(t, {-c, 0.0}), Add({1.0, 0.0}, Multiply(t, {c, 0.0})));
    const DoubleDouble u2 = Multiply(u, u);
    DoubleDouble p{0.0, 0.0};
    for (int n = 14; n >= 0; --n) {
        // p = 1/(2n+1) - u^2 p
        p = Add(Divide({1.0, 0.0}, static_cast<double>(2 * n + 1)), Negate(Multiply(u2, p)));
    }
    return Add(kAtanEighths[k], Multiply(u, p));
}

}  // namespace

// The angle of the point (|x|, |y|) in the first octant (atan of the smaller over the larger),
// then reflected: pi/2 minus it above the diagonal, pi minus it for a negative x, negated for a
// negative y. Neither reflection cancels (the octant's angle is at most pi/4), so the
// double-double accuracy carries through to the one rounding at the end.
double ExactAtan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool west = std::signbit(x);
    double angle;
    if (std::isinf(y)) {
        angle = std::isinf(x) ? (west ? 2.356194490192345 : 0.7853981633974483) : kHalfPi[0];
    } else if (std::isinf(x) || y == 0.0) {
        angle = west ? kPiDD.hi : 0.0;
    } else if (x == 0.0) {
        angle = kHalfPi[0];
    } else {
        const double ax = std::fabs(x), ay = std::fabs(y);
        const bool steep = ay > ax;
        const double larger = steep ? ay : ax, smaller = steep ? ax : ay;
        DoubleDouble octant;
        if (std::ilogb(larger) - std::ilogb(smaller) > 60) {
            // atan t = t (1 - t^2/3 ...) with t^2 below 2^-120: the quotient itself, rounded
            // once even where it is subnormal.
            octant = {smaller / larger, 0.0};
        } else {
            // Scaled by the same power of two (exactly) so that no product on the way overflows
            // or underflows.
            const int scale = std::ilogb(larger);
            const double l = std::ldexp(larger, -scale), s = std::ldexp(smaller, -scale);
            octant = AtanOfRatio(Divide({s, 0.0}, l));
        }
        if (steep) octant = Add(kHalfPiDD, Negate(octant));
        if (west) octant = Add(kPiDD, Negate(octant));
        angle = octant.hi + octant.lo;
    }
    return std::copysign(angle, y);
}

// The sum of squares in double-double, its square root r rounded, then one Newton step
// r + (s - r^2) / 2r that brings the root to double-double accuracy before the last rounding.
// Parts beyond 2^±500 are scaled by a power of two first (exactly), so no square overflows.
double ExactHypot(double re, double im) {
    if (std::isinf(re) || std::isinf(im)) return std::numeric_limits<double>::infinity();
    if (std::isnan(re) || std::isnan(im)) return std::numeric_limits<double>::quiet_NaN();
    double x = std::fabs(re), y = std::fabs(im);
    const double larger = x > y ? x : y;
    if (larger == 0.0) return 0.0;
    int scale = 0;
    if (larger > 0x1p500 || larger < 0x1p-500) {
        scale = std::ilogb(larger);
        x = std::ldexp(x, -scale);
        y = std::ldexp(y, -scale);
    }
    const DoubleDouble s = Add(TwoProduct(x, x), TwoProduct(y, y));
    const double r = std::sqrt(s.hi);
    const DoubleDouble rr = TwoProduct(r, r);
    const DoubleDouble e = Add(s, {-rr.hi, -rr.lo});
    const double root = r + e.hi / (2.0 * r);
    return scale == 0 ? root : std::ldexp(root, scale);
}

float AngleOf(float im, float re) {
    return static_cast<float>(ExactAtan2(static_cast<double>(im), static_cast<double>(re)));
}

double ExactSin(double x) { return Evaluate(x, true); }
double ExactCos(double x) { return Evaluate(x, false); }

}  // namespace velkorn::signal
