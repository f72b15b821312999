#include "signal/superimposed_phasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace velkorn::signal {
namespace {

// A phasor series turning by w per position: its steady part is what the carried-forward
// pre-fault phasor removes, leaving what was added to it from some position on.
TEST(SubtractPreFault, LeavesOnlyWhatWasAddedToTheSteadyPhasor) {
    struct Case {
        double w;         // angle per position (50 Hz at 1000, 4000 Hz; 60 Hz at 1000 Hz)
        int firstOffset;  // positions from the pre-fault window to position 0
    };
    const Case cases[] = {{2 * M_PI / 20, 30}, {2 * M_PI / 80, 120}, {2 * M_PI * 60 / 1000, 25}};
    const std::complex<double> pre = std::polar(70.0, 0.4);
    const std::complex<double> added = std::polar(25.0, -1.1);
    constexpr int kCount = 400;
    for (const Case& c : cases) {
        std::vector<float> re(kCount), im(kCount);
        for (int i = 0; i < kCount; ++i) {
            // The fault adds a steady phasor of its own from position 50 on.
            const std::complex<double> p = pre * std::polar(1.0, (c.firstOffset + i) * c.w) +
                                           (i >= 50 ? added * std::polar(1.0, i * c.w) : 0.0);
            re[i] = static_cast<float>(p.real());
            im[i] = static_cast<float>(p.imag());
        }
        SubtractPreFault(re.data(), im.data(), kCount, static_cast<float>(pre.real()),
                         static_cast<float>(pre.imag()), c.firstOffset * c.w, c.w);
        for (int i = 0; i < kCount; ++i) {
            const double magnitude = std::hypot(re[i], im[i]);
            EXPECT_NEAR(magnitude, i >= 50 ? std::abs(added) : 0.0, 1e-4) << c.w << " at " << i;
        }
    }
}

TEST(SubtractPreFault, NoPositionsChangeNothing) {
    float re = 1.0f, im = 2.0f;
    SubtractPreFault(&re, &im, 0, 5.0f, 5.0f, 0.0, 0.1);
    EXPECT_EQ(re, 1.0f);
    EXPECT_EQ(im, 2.0f);
}

}  // namespace
}  // namespace velkorn::signal
