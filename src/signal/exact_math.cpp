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

}  // namespace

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
    return static_cast<float>(std::atan2(static_cast<double>(im), static_cast<double>(re)));
}

double ExactSin(double x) { return Evaluate(x, true); }
double ExactCos(double x) { return Evaluate(x, false); }

}  // namespace velkorn::signal
