#include "signal/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "signal/phasor_filter.h"

namespace vsig = velkorn::signal;

namespace {

// Correctly rounded values, from 90-digit series evaluations of the exact binary arguments. The
// last four are arguments where a widely used C runtime (glibc 2.36) is one ulp off.
TEST(ExactMathTest, CorrectlyRoundedValues) {
    struct Case {
        double x, sine, cosine;
    };
    const Case cases[] = {
        {0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27, 0x1.0000000000000p+0},
        {0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
        {0x1.0000000000000p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
        {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
        {0x1.0000000000000p+1, 0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
        {0x1.8000000000000p+1, 0x1.210386db6d55bp-3, -0x1.fae04be85e5d2p-1},
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
        {0x1.0000000000000p+2, -0x1.837b9dddc1eaep-1, -0x1.4eaa606db24c1p-1},
        {0x1.4000000000000p+2, -0x1.eaf81f5e09933p-1, 0x1.22785706b4ad9p-2},
        {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
        {0x1.c000000000000p+2, 0x1.50608c26d0a08p-1, 0x1.81ff79ed92017p-1},
        {-0x1.4000000000000p+1, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},
        {-0x1.450d7788e1b54p+2, 0x1.ddfc6df40742cp-1, 0x1.6f0182eaea805p-2},
        {-0x1.58c8e02b1e030p+0, -0x1.f335f07ecdd01p-1, 0x1.c6e3402672cefp-3},
        {0x1.2b4c23b119960p-1, 0x1.1a8a5d7e1f0f9p-1, 0x1.aafbc3cc38dbap-1},
        {0x1.db6cdc2502944p+2, 0x1.d25aab3d5b1c9p-1, 0x1.a6a5d3da7ccfbp-2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vsig::ExactSin(c.x), c.sine) << std::hexfloat << c.x;
        EXPECT_EQ(vsig::ExactCos(c.x), c.cosine) << std::hexfloat << c.x;
    }
}

TEST(ExactMathTest, SignsZerosAndNonFiniteArguments) {
    EXPECT_EQ(vsig::ExactSin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(vsig::ExactSin(-0.0)));
    EXPECT_EQ(vsig::ExactCos(-0.0), 1.0);
    EXPECT_TRUE(std::isnan(vsig::ExactSin(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(vsig::ExactCos(std::numeric_limits<double>::quiet_NaN())));
    // Odd and even over the filter's range of angles, and sin^2 + cos^2 within two ulps of 1.
    for (double x = 0.001; x < 8.0; x += 0.0137) {
        EXPECT_EQ(vsig::ExactSin(-x), -vsig::ExactSin(x)) << x;
        EXPECT_EQ(vsig::ExactCos(-x), vsig::ExactCos(x)) << x;
        const double s = vsig::ExactSin(x), c = vsig::ExactCos(x);
        EXPECT_NEAR(s * s + c * c, 1.0, 4.5e-16) << x;
    }
}

// Correctly rounded magnitudes, from 60-digit square roots; the last two are pairs where glibc
// 2.36's hypot is one ulp off. Huge and tiny parts neither overflow nor flush to zero.
TEST(ExactMathTest, HypotIsCorrectlyRounded) {
    struct Case {
        double re, im, magnitude;
    };
    const Case cases[] = {
        {3.0, 4.0, 5.0},
        {-3.0, 4.0, 5.0},
        {0.0, -2.5, 2.5},
        {0.0, 0.0, 0.0},
        {0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.0e4d50f99b211p+997},
        {0x1.87e92154ef7acp-665, 0x1.87e92154ef7acp-665, 0x1.151f68876f410p-664},
        {0x0.00000000017b8p-1022, 0x0.0000000001fa0p-1022, 0x0.0000000002788p-1022},
        {0x1.81f9edab67078p+8, 0x1.b72acad709178p+8, 0x1.245677fc64f37p+9},
        {-0x1.98f2d0ac80948p+9, 0x1.e3c97801a297cp+8, 0x1.db220a0bad0ccp+9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vsig::ExactHypot(c.re, c.im), c.magnitude) << std::hexfloat << c.re << " " << c.im;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(vsig::ExactHypot(-inf, std::numeric_limits<double>::quiet_NaN()), inf);
    EXPECT_TRUE(std::isnan(vsig::ExactHypot(1.0, std::numeric_limits<double>::quiet_NaN())));
}

TEST(ExactMathTest, AngleOfAPhasorInEveryQuadrant) {
    const float pi = static_cast<float>(3.14159265358979323846);
    EXPECT_EQ(vsig::AngleOf(1.0f, 1.0f), static_cast<float>(0.78539816339744831));
    EXPECT_EQ(vsig::AngleOf(1.0f, 0.0f), static_cast<float>(1.5707963267948966));
    EXPECT_EQ(vsig::AngleOf(0.0f, -1.0f), pi);
    EXPECT_EQ(vsig::AngleOf(-1.0f, 0.0f), -static_cast<float>(1.5707963267948966));
    EXPECT_EQ(vsig::AngleOf(-1.0f, -1.0f), -static_cast<float>(2.3561944901923448));
    EXPECT_EQ(vsig::AngleOf(0.0f, 0.0f), 0.0f);
    // 1e-3 / 1000: atan(1e-6) rounds to 1e-6 in f32.
    EXPECT_EQ(vsig::AngleOf(1e-3f, 1000.0f), static_cast<float>(1e-6));
}

// Correctly rounded angles, from 300-bit evaluations. The first six are phasors of the cycle
// tables of noisy synthesised recordings (tests/golden) on which one C runtime's atan2 is one ulp
// off: glibc 2.36 on the first five, mingw-w64 on the fifth and sixth; the next two are such
// pairs from a random sweep. Then an octant's diagonal, a ratio whose angle underflows, subnormal
// and huge parts, and both sides of the negative real axis.
TEST(ExactMathTest, Atan2IsCorrectlyRounded) {
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {0x1.e5461ep-5, 0x1.fa538ep-3, 0x1.e1a1b637f372bp-3},
        {0x1.a79a18p+3, 0x1.52f4bcp+6, 0x1.3d5d5df8b8262p-3},
        {0x1.d193cep+2, 0x1.d9b2dap+5, 0x1.f4b680edc1b61p-4},
        {-0x1.0700c2p-4, -0x1.55ce5cp-2, -0x1.79cc6f13f9818p+1},
        {-0x1.386a9ap+6, -0x1.0ac7cp+5, -0x1.f96d923bcb4ffp+0},
        {0x1.e68398p+5, -0x1.a94baap+5, 0x1.25030ca9a6dd1p+1},
        {0x1.09a44p+4, 0x1.e91282p+6, 0x1.14678199f91a8p-3},
        {-0x1.ddb4f8p-3, -0x1.d66e0ep-5, -0x1.cfeb853bb1391p+0},
        {3.0, 4.0, 0x1.4978fa3269ee1p-1},
        {0x1.8p-1, 0x1.8p-1, 0x1.921fb54442d18p-1},
        {-0x1.0000000000001p0, 1.0, -0x1.921fb54442d19p-1},
        {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023, 0x1.921fb54442d18p-1},
        {0x1p-1000, 0x1p+1000, 0.0},
        {0x1p-1060, 8.0, 0x1p-1063},
        {0x1p+1000, -0x1p-1000, 0x1.921fb54442d18p+0},
        {0x1p-30, -1.0, 0x1.921fb54242d18p+1},
        {-0x1p-30, -1.0, -0x1.921fb54242d18p+1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vsig::ExactAtan2(c.y, c.x), c.angle) << std::hexfloat << c.y << " " << c.x;
}

// The special values of C's atan2: the sign of a zero picks the side of the real axis, infinities
// give the multiples of pi/4, NaN stays NaN.
TEST(ExactMathTest, Atan2OfZerosInfinitiesAndNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    const double pi = 0x1.921fb54442d18p+1, halfPi = 0x1.921fb54442d18p+0;
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},    {-0.0, 0.0, -0.0},     {0.0, -0.0, pi},
        {-0.0, -0.0, -pi},  {0.0, -2.0, pi},       {-0.0, -2.0, -pi},
        {-0.0, 2.0, -0.0},  {5.0, 0.0, halfPi},    {-5.0, -0.0, -halfPi},
        {inf, 1.0, halfPi}, {-inf, -1.0, -halfPi}, {1.0, inf, 0.0},
        {-1.0, inf, -0.0},  {1.0, -inf, pi},       {-1.0, -inf, -pi},
        {inf, inf, pi / 4}, {-inf, inf, -pi / 4},  {inf, -inf, 0x1.2d97c7f3321d2p+1},
    };
    for (const Case& c : cases) {
        const double a = vsig::ExactAtan2(c.y, c.x);
        EXPECT_EQ(a, c.angle) << c.y << " " << c.x;
        EXPECT_EQ(std::signbit(a), std::signbit(c.angle)) << c.y << " " << c.x;
    }
    EXPECT_TRUE(std::isnan(vsig::ExactAtan2(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_TRUE(std::isnan(vsig::ExactAtan2(inf, std::numeric_limits<double>::quiet_NaN())));
}

// Against the runtime's long double atan2 where long double carries 64 bits (within a few 2^-64
// of the angle): over phasors of f32 parts at every angle and magnitudes of 1e-3 to 1e3, the
// double nearest each such value that lies clearly off a midpoint of two doubles (all but about
// one in two hundred).
TEST(ExactMathTest, Atan2AgreesWithExtendedPrecision) {
    if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "no extended long double";
    std::mt19937 rng(33);
    std::uniform_real_distribution<double> angle(-3.2, 3.2), decade(-3.0, 3.0);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const double r = std::pow(10.0, decade(rng)), a = angle(rng);
        const double y = static_cast<float>(r * std::sin(a)), x = static_cast<float>(r * std::cos(a));
        const long double wide = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        const double nearest = static_cast<double>(wide);
        const long double ulp = std::nextafter(std::fabs(nearest), 4.0) - std::fabs(nearest);
        if (std::fabs(wide - nearest) > 0.498L * ulp) continue;
        ASSERT_EQ(vsig::ExactAtan2(y, x), nearest) << std::hexfloat << y << " " << x;
        ++compared;
    }
    EXPECT_GT(compared, 198000);
}

#if defined(__GLIBC__)
// The f32 tables agree with those built from glibc's sin and cos for every rate up to 4 kHz,
// the multiples of 50 Hz up to 20 kHz and of 1 kHz up to 100 kHz: correctly rounded sines moved
// no coefficient, so no result on this platform moved either.
TEST(ExactMathTest, FilterTablesAsFromTheCRuntime) {
    std::vector<float> cosines, sines;
    int compared = 0;
    for (int rate = 250; rate <= 100000; rate += rate < 4000 ? 1 : rate < 20000 ? 50 : 1000) {
        vsig::PhasorFilterBasis(vsig::CycleOf(rate, vsig::kNominalFrequency), cosines, sines);
        const int n = vsig::CycleOf(rate, vsig::kNominalFrequency).samples;
        ASSERT_EQ(static_cast<int>(cosines.size()), n);
        const double r = rate;
        const float gain = static_cast<float>(2.0 * std::fabs(std::sin(double{vsig::kPi} * 50.0f / r)));
        const float theta0 = static_cast<float>(double{vsig::kPi} * (1.0 - 100.0f / r) * 0.5);
        for (int k = 0; k < n; ++k) {
            const double angle = double{theta0} + 2.0 * k * double{vsig::kPi} / n;
            ASSERT_EQ(cosines[k], static_cast<float>(2.0 * std::cos(angle) / gain / n)) << rate << " " << k;
            ASSERT_EQ(sines[k], static_cast<float>(2.0 * std::sin(angle) / gain / n)) << rate << " " << k;
            ++compared;
        }
    }
    EXPECT_GT(compared, 300000);
}
#endif

}  // namespace
