#include "signal/phasor_rms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/phasor_filter.h"

namespace velkorn::signal {
namespace {

TEST(PhasorRms, IsPeakOverRootTwo) {
    const float re[] = {0.0f, 3.0f, -100.0f};
    const float im[] = {0.0f, 4.0f, 0.0f};
    EXPECT_EQ(PhasorRms(re, im, 0), 0.0f);
    EXPECT_FLOAT_EQ(PhasorRms(re, im, 1), 3.5355339f);
    EXPECT_FLOAT_EQ(PhasorRms(re, im, 2), 70.710678f);
}

// A 50 Hz cosine of amplitude 100 on a DC offset of 7, recorded at 1000 Hz: the differencing
// filter drops the offset, and every position has the cosine's RMS value.
TEST(PhasorRms, OfFilteredCosineWithDcOffsetIsConstant) {
    const int rate = 1000, count = 400;
    std::vector<float> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = static_cast<float>(7.0 + 100.0 * std::cos(2.0 * M_PI * 50.0 * i / rate));
    std::vector<float> re(count), im(count);
    const int n = PhasorFilter(x.data(), count, CycleOf(rate, kNominalFrequency), re.data(), im.data());
    ASSERT_EQ(n, 20);
    for (int p = 0; p < count - n; ++p) EXPECT_NEAR(PhasorRms(re.data(), im.data(), p), 70.71, 0.005) << p;
}

}  // namespace
}  // namespace velkorn::signal
