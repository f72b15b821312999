// The current-jump block test at every kernel level this processor runs finds the block the
// portable level finds, over noise with changes of every size around the threshold, NaN
// samples, the fourth current as an array and as the phases' sum, from every start and up to
// every end around whole blocks.
#include "driver/driver_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace velkorn::driver {
namespace {

TEST(DriverKernels, EveryLevelFindsThePortableLevelsBlock) {
    const KernelTable<DriverKernels>& table = DriverKernelTable();
    const BlockTest portable = KernelsAt(table, KernelLevel::Portable).nextBlockAbove;
    std::mt19937 random(99);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    constexpr float kThreshold = 0.4f;
    int found = 0, trials = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const int64_t N = trial % 6 == 0 ? 0 : trial % 2 ? 20 : 12;
        const int64_t count = 2 * N + 1 + 32 * (trial % 9) + trial % 37 + (trial % 7 == 0 ? 900 : 0);
        std::vector<float> series[4];
        for (auto& s : series) {
            s.resize(static_cast<std::size_t>(count));
            for (float& v : s) v = noise(random);
        }
        // A step of one series whose change (twice its height over two samples) lies below or
        // above the threshold, often in the second half (where every start below passes it).
        if (trial % 4 != 3) {
            auto& s = series[random() % 4];
            const float height = kThreshold * (0.2f + 0.4f * static_cast<float>(random() % 4));
            const int64_t at = static_cast<int64_t>(random() % static_cast<uint32_t>(count / 2)) +
                               (trial % 2 ? count / 2 : 0);
            for (int64_t k = at; k < count; ++k) s[static_cast<std::size_t>(k)] += height;
        }
        if (trial % 37 == 0) series[1][static_cast<std::size_t>(count / 2)] = std::nanf("");
        const int64_t range = count - (2 * N + 1);
        for (const bool fourthOfItsOwn : {true, false}) {
            const Currents c{{series[0].data(), series[1].data(), series[2].data()},
                             fourthOfItsOwn ? series[3].data() : nullptr};
            for (const int64_t from : {int64_t{0}, int64_t{1}, int64_t{31}, range / 2}) {
                const int64_t expected = portable(c, from, range, N, kThreshold);
                found += expected + kBlock <= range;
                ++trials;
                for (std::size_t l = 1; l <= static_cast<std::size_t>(WidestKernelLevel()); ++l) {
                    const KernelLevel level = static_cast<KernelLevel>(l);
                    ASSERT_EQ(KernelsAt(table, level).nextBlockAbove(c, from, range, N, kThreshold), expected)
                        << KernelLevelName(level) << ", trial " << trial << ", from " << from
                        << (fourthOfItsOwn ? "" : ", fourth current summed");
                }
            }
        }
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(found, trials / 5);
    EXPECT_LT(found, trials * 4 / 5);
}

}  // namespace
}  // namespace velkorn::driver
