#include "signal/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
