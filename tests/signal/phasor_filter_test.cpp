#include "signal/phasor_filter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velkorn::signal {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kUntouched = -12345.0f;

// x[n] = dc + amplitude cos(2 pi n / N + phi): a tone whose period is exactly one window.
std::vector<float> Tone(int count, int n, double amplitude, double phi, double dc) {
    std::vector<float> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = static_cast<float>(dc + amplitude * std::cos(kTwoPi * i / n + phi));
    return x;
}

// Closed form of the filter for that tone at rate R (N = R / 50 truncated): the differencing
// step scales the tone by sin(pi/N) and shifts it by a quarter cycle plus half a sample; the
// gain and phase correction assume 50 Hz at R, i.e. sin(50 pi / R) and a shift of 50 pi / R.
// When R = 50 N this is amplitude * e^{j(phi + 2 pi (i+1) / N)}.
std::complex<double> ExpectedPhasor(int rate, double amplitude, double phi, int i) {
    const int n = rate / 50;
    const double beta = M_PI * 50.0 / rate;
    const double magnitude = amplitude * std::sin(M_PI / n) / std::sin(beta);
    return std::polar(magnitude, phi + kTwoPi * (i + 0.5) / n + beta);
}

struct ToneCase {
    int rate;
    int expectedN;
    double amplitude;
    double phi;
    double dc;
};

class PhasorFilterTone : public ::testing::TestWithParam<ToneCase> {};

// Every defined position matches the closed form, nothing beyond them is written, and the DC
// offset plays no part.
TEST_P(PhasorFilterTone, EveryPositionMatchesClosedForm) {
    const ToneCase& c = GetParam();
    const int count = 5 * c.expectedN + 13;
    const std::vector<float> x = Tone(count, c.expectedN, c.amplitude, c.phi, c.dc);
    std::vector<float> re(count, kUntouched), im(count, kUntouched);

    ASSERT_EQ(PhasorFilter(x.data(), count, CycleOf(c.rate, kNominalFrequency), re.data(), im.data()),
              c.expectedN);

    const double tolerance = 2e-6 * (c.amplitude + std::fabs(c.dc));  // f32 samples and sums
    for (int i = 0; i < count - c.expectedN; ++i) {
        const std::complex<double> expected = ExpectedPhasor(c.rate, c.amplitude, c.phi, i);
        EXPECT_NEAR(re[i], expected.real(), tolerance) << "position " << i;
        EXPECT_NEAR(im[i], expected.imag(), tolerance) << "position " << i;
    }
    for (int i = count - c.expectedN; i < count; ++i) {
        EXPECT_EQ(re[i], kUntouched) << "position " << i;
        EXPECT_EQ(im[i], kUntouched) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PhasorFilterTone,
                         ::testing::Values(ToneCase{250, 5, 10.0, 0.4, 0.0},      // fewest samples that work
                                           ToneCase{1000, 20, 100.0, -1.1, 7.0},  // with a DC offset
                                           ToneCase{1230, 24, 57.7, 2.0, -3.0},   // N truncated from 24.6
                                           ToneCase{2400, 48, 1.0, 0.0, 0.5},
                                           ToneCase{4000, 80, 300.0, 3.0, 0.0},
                                           ToneCase{10000, 200, 100.0, -2.5, 40.0}),
                         [](const auto& info) { return "Hz" + std::to_string(info.param.rate); });

// The filter's defining sums, evaluated one window at a time: f32 samples, f32 differences,
// f32 basis formed in double from the f32 constants, products summed over k in double and the
// sum rounded to f32. The library's vectorised kernel must give the same bits for a
// fault-like signal (load current, then fault current with a decaying offset) at every
// position, including the tail positions that do not fill a whole block.
TEST(PhasorFilter, EqualsDefiningSumsBitForBit) {
    for (int rate : {1000, 1230, 4000}) {
        const int n = rate / 50;
        // Position counts on both sides of the 8- and 16-window blocks.
        for (int count : {n + 1, n + 8, n + 9, n + 16, n + 17, n + 33, 7 * n + 15}) {
            std::vector<float> x(count);
            for (int i = 0; i < count; ++i) {
                const double t = static_cast<double>(i) / rate;
                x[i] =
                    static_cast<float>(2.0 * std::cos(kTwoPi * 50.0 * t + 0.2) +
                                       (i > count / 2 ? 30.0 * std::cos(kTwoPi * 50.0 * t - 1.0) +
                                                            12.0 * std::exp(-(t - 0.5 * count / rate) / 0.04)
                                                      : 0.0));
            }
            const float gain =
                static_cast<float>(2.0 * std::fabs(std::sin(double{kPi} * kNominalFrequency / rate)));
            const float theta0 =
                static_cast<float>(double{kPi} * (1.0 - 2.0 * kNominalFrequency / rate) * 0.5);
            std::vector<float> c(n), s(n);
            for (int k = 0; k < n; ++k) {
                const double angle = double{theta0} + 2.0 * k * double{kPi} / n;
                c[k] = static_cast<float>(2.0 * std::cos(angle) / gain / n);
                s[k] = static_cast<float>(2.0 * std::sin(angle) / gain / n);
            }
            std::vector<float> re(count, kUntouched), im(count, kUntouched);
            PhasorFilter(x.data(), count, CycleOf(rate, kNominalFrequency), re.data(), im.data());
            for (int i = 0; i < count - n; ++i) {
                double sumRe = 0.0, sumIm = 0.0;
                for (int k = 0; k < n; ++k) {
                    const float d = x[i + k + 1] - x[i + k];
                    sumRe += static_cast<double>(d) * c[k];
                    sumIm += static_cast<double>(-d) * s[k];
                }
                ASSERT_EQ(re[i], static_cast<float>(sumRe))
                    << rate << " Hz, count " << count << ", position " << i;
                ASSERT_EQ(im[i], static_cast<float>(sumIm))
                    << rate << " Hz, count " << count << ", position " << i;
            }
        }
    }
}

// The phasor's angle is that of the window's second sample: a tone peaking at sample 1 (and at
// every N-th sample after it) gives real positive phasors at positions 0, N, 2N.
TEST(PhasorFilter, AngleRefersToWindowSecondSample) {
    const int rate = 1000, n = 20, count = 4 * n;
    const std::vector<float> x = Tone(count, n, 100.0, -kTwoPi / n, 0.0);
    std::vector<float> re(count), im(count);
    PhasorFilter(x.data(), count, CycleOf(rate, kNominalFrequency), re.data(), im.data());
    for (int p : {0, n, 2 * n}) {
        EXPECT_NEAR(re[p], 100.0, 1e-3) << "position " << p;
        EXPECT_NEAR(im[p], 0.0, 1e-3) << "position " << p;
    }
    // A quarter cycle later the window's second sample is at the zero crossing going down.
    EXPECT_NEAR(re[n / 4], 0.0, 1e-3);
    EXPECT_NEAR(im[n / 4], 100.0, 1e-3);
}

struct ZeroCase {
    int rate;
    int zeroedPositions;  // of a 40-sample series
};

class PhasorFilterBelowFiveSamplesPerCycle : public ::testing::TestWithParam<ZeroCase> {};

// Too few samples per cycle: zeros over the positions a phasor series would have, and nothing
// else written.
TEST_P(PhasorFilterBelowFiveSamplesPerCycle, WritesZerosOnly) {
    const ZeroCase& c = GetParam();
    const int count = 40;
    const std::vector<float> x = Tone(count, 4, 100.0, 0.3, 1.0);
    std::vector<float> re(count, kUntouched), im(count, kUntouched);
    PhasorFilter(x.data(), count, CycleOf(c.rate, kNominalFrequency), re.data(), im.data());
    for (int i = 0; i < count; ++i) {
        const float expected = i < c.zeroedPositions ? 0.0f : kUntouched;
        EXPECT_EQ(re[i], expected) << "position " << i;
        EXPECT_EQ(im[i], expected) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PhasorFilterBelowFiveSamplesPerCycle,
                         ::testing::Values(ZeroCase{200, 36},  // N = 4
                                           ZeroCase{249, 36},  // N = 4, truncated
                                           ZeroCase{100, 38}, ZeroCase{49, 40}, ZeroCase{0, 40},
                                           ZeroCase{-1000, 40}),  // never past the series
                         [](const auto& info) {
                             const int rate = info.param.rate;
                             return (rate < 0 ? "Minus" : "") + std::to_string(rate < 0 ? -rate : rate) +
                                    "Hz";
                         });

// Series of every length up to a few cycles, in arrays of exactly the size the contract asks
// for (so that the sanitizer build sees any read or write outside them): every defined
// position is right.
TEST(PhasorFilter, StaysInsideArraysForEveryLengthAndStart) {
    for (int rate : {250, 1000, 1230}) {
        const int n = rate / 50;
        for (int count = 0; count <= 3 * n + 20; ++count) {
            const std::vector<float> tone = Tone(count, n, 50.0, 0.7, 0.0);
            const std::unique_ptr<float[]> x(new float[count > 0 ? count : 1]);
            std::copy(tone.begin(), tone.end(), x.get());
            const int positions = PhasorPositionCount(count, n);
            ASSERT_EQ(positions, count > n ? count - n : 0);

            const std::unique_ptr<float[]> re(new float[positions > 0 ? positions : 1]);
            const std::unique_ptr<float[]> im(new float[positions > 0 ? positions : 1]);
            PhasorFilter(x.get(), count, CycleOf(rate, kNominalFrequency), re.get(), im.get());
            for (int i = 0; i < positions; ++i) {
                const std::complex<double> expected = ExpectedPhasor(rate, 50.0, 0.7, i);
                ASSERT_NEAR(re[i], expected.real(), 1e-3)
                    << "rate " << rate << " count " << count << " at " << i;
                ASSERT_NEAR(im[i], expected.imag(), 1e-3)
                    << "rate " << rate << " count " << count << " at " << i;
            }
        }
    }
}

// At a line frequency other than 50 Hz: a sinusoid at that frequency (with a DC offset) gives
// its exact phasor, A e^{j(phi + w (i+1))} with w = 2 pi f / rate, at every defined position,
// whether a cycle is a whole number of samples or not (1000 Hz at 60 Hz: 16.67), and the
// evaluator of chosen positions gives the same bits as the whole series. Prints the largest
// errors.
TEST(PhasorFilter, ExactAtTheLineFrequencyForWholeAndFractionalCycles) {
    struct Case {
        int rate;
        float f;
    };
    std::printf(
        "\n| rate | f | N | period | max |error| / A | max angle error (deg) |\n|---|---|---|---|---|---|\n");
    for (const Case c : {Case{960, 60.0f}, Case{1000, 60.0f}, Case{1230, 60.0f}, Case{3840, 60.0f},
                         Case{4000, 60.0f}, Case{15360, 60.0f}, Case{1000, 59.94f}, Case{2000, 45.0f}}) {
        const LineCycle cycle = CycleOf(c.rate, c.f);
        const int count = 6 * cycle.samples + 7;
        const double w = 2.0 * M_PI * c.f / c.rate, amplitude = 80.0, phi = 0.9, dc = 3.5;
        std::vector<float> x(count);
        for (int i = 0; i < count; ++i) x[i] = static_cast<float>(dc + amplitude * std::cos(w * i + phi));
        std::vector<float> re(count, kUntouched), im(count, kUntouched);
        ASSERT_EQ(PhasorFilter(x.data(), count, cycle, re.data(), im.data()), cycle.samples);
        double worst = 0.0, worstAngle = 0.0;
        for (int i = 0; i < count - cycle.samples; ++i) {
            const std::complex<double> expected = std::polar(amplitude, phi + w * (i + 1));
            const std::complex<double> got(re[i], im[i]);
            worst = std::max(worst, std::abs(got - expected) / amplitude);
            worstAngle = std::max(worstAngle, std::fabs(std::arg(got / expected)) * 180.0 / M_PI);
        }
        std::printf("| %d Hz | %g Hz | %d | %.3f | %.2e | %.2e |\n", c.rate, c.f, cycle.samples, cycle.period,
                    worst, worstAngle);
        EXPECT_LT(worst, 2e-5) << c.rate << " Hz at " << c.f;
        EXPECT_EQ(re[count - cycle.samples], kUntouched);

        PhasorEvaluator evaluator;
        ASSERT_EQ(evaluator.UseCycle(cycle), cycle.samples);
        std::vector<float> reAt(count, kUntouched), imAt(count, kUntouched);
        evaluator.Evaluate(x.data(), count, 3, count, reAt.data(), imAt.data());
        for (int i = 3; i < count - cycle.samples; ++i) {
            ASSERT_EQ(reAt[i], re[i]) << i;
            ASSERT_EQ(imAt[i], im[i]) << i;
        }
    }
}

// The value a fractional cycle earlier and at the first cycle's point of the same phase: exact
// samples for a whole cycle, within the linear interpolation's error of a sinusoid otherwise.
TEST(LineCycle, CycleReferencesOfASinusoid) {
    const LineCycle whole = CycleOf(3840, 60.0f), fractional = CycleOf(1000, 60.0f);
    std::vector<float> x(400);
    const double w = 2.0 * M_PI * 60.0 / 1000.0;
    for (int i = 0; i < 400; ++i) x[i] = static_cast<float>(std::cos(w * i + 0.4));
    const SampleDelay one = DelayOf(fractional.period);
    for (int64_t k = 40; k < 400; ++k) {
        EXPECT_NEAR(one.Before(x.data(), k), x[k], 0.02) << k;  // a cycle back is the same phase
        EXPECT_NEAR(FirstCycleValue(x.data(), k, fractional), x[k], 0.02) << k;
    }
    std::vector<float> y(400);
    for (int i = 0; i < 400; ++i) y[i] = static_cast<float>(i);
    EXPECT_EQ(DelayOf(whole.period).Before(y.data(), 200), y[200 - 64]);
    EXPECT_EQ(FirstCycleValue(y.data(), 200, whole), y[200 % 64]);
    EXPECT_FLOAT_EQ(one.Before(y.data(), 200), static_cast<float>(200 - fractional.period));
}

// An evaluator kept across rates and ranges, as the analyses keep one: every range holds exactly
// what the whole-series filter gives there, nothing outside it is touched, and a change of rate
// takes the new rate's basis.
TEST(PhasorEvaluator, RangesMatchWholeSeriesAcrossRates) {
    PhasorEvaluator evaluator;
    struct Range {
        int rate, count;
        long long first, last;
    };
    const Range ranges[] = {{4000, 900, 0, 79},    {4000, 900, 300, 300}, {4000, 900, 790, 2000},
                            {1000, 400, -10, 25},  {1000, 400, 0, 379},   {1230, 300, 17, 60},
                            {4000, 900, 100, 140}, {250, 40, 0, 30},      {4000, 900, 900, 905}};
    for (const Range& r : ranges) {
        const int n = r.rate / 50;
        const std::vector<float> x = Tone(r.count, n, 80.0, 0.7, 3.0);
        std::vector<float> re(r.count, kUntouched), im(r.count, kUntouched);
        std::vector<float> reAt(r.count, kUntouched), imAt(r.count, kUntouched);
        PhasorFilter(x.data(), r.count, CycleOf(r.rate, kNominalFrequency), re.data(), im.data());
        ASSERT_EQ(evaluator.UseCycle(CycleOf(r.rate, kNominalFrequency)), n);
        evaluator.Evaluate(x.data(), r.count, r.first, r.last, reAt.data(), imAt.data());
        for (int i = 0; i < r.count; ++i) {
            const bool chosen = i >= r.first && i <= r.last && i < r.count - n;
            EXPECT_EQ(reAt[i], chosen ? re[i] : kUntouched) << r.rate << " Hz, position " << i;
            EXPECT_EQ(imAt[i], chosen ? im[i] : kUntouched) << r.rate << " Hz, position " << i;
        }
    }
}

}  // namespace
}  // namespace velkorn::signal
