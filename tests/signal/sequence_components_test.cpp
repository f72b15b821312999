/*
 * Checks PositiveSequence and NegativeSequence on inputs whose components are known in closed
 * form. BalancedSet builds three phasor rows a third of a turn apart and keeps them in double
 * precision beside the float arrays handed to the functions, so the expected values do not depend
 * on the code being tested. The parameterised test combines set, component and reference phase;
 * the tests after it cover a quantity on one phase and position counts of zero and below.
 */
#include "signal/sequence_components.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

namespace velkorn::signal {
namespace {

constexpr double kThirdTurn = 2.0 * M_PI / 3.0;
// Far outside the sets' magnitudes of 57.7 to 63.7, so a computed component cannot be mistaken for
// an element left alone.
constexpr float kUntouched = -12345.0f;

enum class SetKind { kPositive, kNegative };  // B lags A by 120 degrees, or leads it
enum class Component { kPositive, kNegative };

struct SequenceCase {
    SetKind set;
    Component component;
    // 1, 2 and 3 refer the result to A, B and C; the cases expect 0, 4 and -7 to act like 1.
    int referencePhase;
    int expectedPhase;  // 0 = A, 1 = B, 2 = C, -1 = zero
};

// A balanced three-phase set of a few positions, rotating from position to position.
struct BalancedSet {
    static constexpr int kCount = 7;
    std::vector<float> re[3], im[3];
    std::complex<double> phasor[3][kCount];

    explicit BalancedSet(SetKind kind) {
        const double step = kind == SetKind::kPositive ? -kThirdTurn : kThirdTurn;
        for (int phase = 0; phase < 3; ++phase) {
            re[phase].resize(kCount);
            im[phase].resize(kCount);
            for (int p = 0; p < kCount; ++p) {
                // Angle and magnitude both change with p, so a result from a neighbouring position
                // would not match. In a positive set at p = 2, A is 59.7 at 2.1 rad and B is 59.7
                // at 2.1 - 2.094 = 0.006 rad.
                phasor[phase][p] = std::polar(57.7 + p, 0.3 + 0.9 * p + phase * step);
                re[phase][p] = static_cast<float>(phasor[phase][p].real());
                im[phase][p] = static_cast<float>(phasor[phase][p].imag());
            }
        }
    }
};

class SequenceOfBalancedSet : public ::testing::TestWithParam<SequenceCase> {};

// The matching component of a balanced set, referred to a phase, is that phase's own phasor;
// the other component vanishes.
TEST_P(SequenceOfBalancedSet, IsReferencePhasePhasorOrZero) {
    const SequenceCase& c = GetParam();
    const BalancedSet s(c.set);
    const int count = BalancedSet::kCount;
    // One element more than count, so that a write just past the last position shows.
    std::vector<float> outRe(count + 1, kUntouched), outIm(count + 1, kUntouched);
    const auto run = c.component == Component::kPositive ? PositiveSequence : NegativeSequence;
    run(s.re[0].data(), s.im[0].data(), s.re[1].data(), s.im[1].data(), s.re[2].data(), s.im[2].data(),
        outRe.data(), outIm.data(), count, c.referencePhase);
    for (int p = 0; p < count; ++p) {
        const std::complex<double> expected = c.expectedPhase < 0 ? 0.0 : s.phasor[c.expectedPhase][p];
        // The tolerance is 2e-5 of a magnitude near 60, or 0.0012. The vanishing component needs
        // it too, since rounding can leave a small remainder of the three cancelling terms.
        EXPECT_NEAR(outRe[p], expected.real(), 2e-5 * 60) << "position " << p;
        EXPECT_NEAR(outIm[p], expected.imag(), 2e-5 * 60) << "position " << p;
    }
    EXPECT_EQ(outRe[count], kUntouched);
    EXPECT_EQ(outIm[count], kUntouched);
}

INSTANTIATE_TEST_SUITE_P(
    SetsAndReferencePhases, SequenceOfBalancedSet,
    ::testing::Values(SequenceCase{SetKind::kPositive, Component::kPositive, 1, 0},
                      SequenceCase{SetKind::kPositive, Component::kPositive, 2, 1},
                      SequenceCase{SetKind::kPositive, Component::kPositive, 3, 2},
                      SequenceCase{SetKind::kPositive, Component::kPositive, 0, 0},  // unknown: as A
                      SequenceCase{SetKind::kPositive, Component::kPositive, 4, 0},
                      SequenceCase{SetKind::kPositive, Component::kNegative, 1, -1},
                      SequenceCase{SetKind::kPositive, Component::kNegative, 2, -1},
                      SequenceCase{SetKind::kPositive, Component::kNegative, 3, -1},
                      SequenceCase{SetKind::kNegative, Component::kNegative, 1, 0},
                      SequenceCase{SetKind::kNegative, Component::kNegative, 2, 1},
                      SequenceCase{SetKind::kNegative, Component::kNegative, 3, 2},
                      SequenceCase{SetKind::kNegative, Component::kNegative, -7, 0},
                      SequenceCase{SetKind::kNegative, Component::kPositive, 1, -1},
                      SequenceCase{SetKind::kNegative, Component::kPositive, 2, -1},
                      SequenceCase{SetKind::kNegative, Component::kPositive, 3, -1}),
    [](const auto& info) {
        // Test names must be unique and free of signs, so -7 becomes
        // NegativeSet_NegativeSequence_ReferenceMinus7.
        const SequenceCase& c = info.param;
        const int ref = c.referencePhase;
        return std::string(c.set == SetKind::kPositive ? "PositiveSet" : "NegativeSet") +
               (c.component == Component::kPositive ? "_PositiveSequence" : "_NegativeSequence") +
               "_Reference" + (ref < 0 ? "Minus" + std::to_string(-ref) : std::to_string(ref));
    });

// A single-phase quantity (only A present) splits into equal thirds: both components are A / 3,
// scaled by the system's one-third constant.
TEST(SequenceComponents, OfPhaseAAloneAreOneThirdEach) {
    const float aRe[] = {3.0f}, aIm[] = {-6.0f}, zero[] = {0.0f};
    for (const auto run : {PositiveSequence, NegativeSequence}) {
        float re = 0, im = 0;
        // Referred to A, phase A enters both components unrotated, so one expectation serves both
        // functions; reference 2 or 3 would turn the result.
        run(aRe, aIm, zero, zero, zero, zero, &re, &im, 1, 1);
        // Compared exactly: the product is formed in double and rounded once to float, which gives
        // 1 here and -2 for the imaginary part.
        EXPECT_EQ(re, static_cast<float>(3.0 * 0.33333334f));
        EXPECT_EQ(im, static_cast<float>(-6.0 * 0.33333334f));
    }
}

TEST(SequenceComponents, NoPositionsWriteNothing) {
    const BalancedSet s(SetKind::kPositive);
    for (int count : {0, -1}) {
        for (const auto run : {PositiveSequence, NegativeSequence}) {
            float re = kUntouched, im = kUntouched;
            run(s.re[0].data(), s.im[0].data(), s.re[1].data(), s.im[1].data(), s.re[2].data(),
                s.im[2].data(), &re, &im, count, 2);
            EXPECT_EQ(re, kUntouched);
            EXPECT_EQ(im, kUntouched);
        }
    }
}

}  // namespace
}  // namespace velkorn::signal
