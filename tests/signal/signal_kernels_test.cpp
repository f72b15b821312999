// The phasor filter's windows at every kernel level this processor runs give the portable
// level's bits, for every position count around the blocks of four, eight and sixteen windows,
// and write nothing past the last position.
#include "signal/signal_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace velkorn::signal {
namespace {

constexpr float kUntouched = -12345.0f;

TEST(SignalKernels, EveryLevelFiltersThePortableLevelsWindows) {
    const KernelTable<SignalKernels>& table = SignalKernelTable();
    const PhasorWindowFilter portable = KernelsAt(table, KernelLevel::Portable).filterWindows;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-40.0, 40.0);
    std::vector<int> counts;
    for (int p = 0; p <= 40; ++p) counts.push_back(p);
    for (int p : {47, 48, 49, 63, 64, 65, 255, 1001}) counts.push_back(p);
    for (const int n : {5, 20, 24, 80}) {
        // Any basis: the levels must agree on every one, not only on the filter's own.
        PhasorBasis basis;
        basis.n = n;
        basis.zero = false;
        for (int k = 0; k < n; ++k) {
            const double c = static_cast<float>(value(random)), s = static_cast<float>(value(random));
            basis.pairs.insert(basis.pairs.end(), {c, c, s, s});
        }
        for (const int positions : counts) {
            std::vector<double> d(static_cast<std::size_t>(positions + n - 1));
            for (double& x : d) x = static_cast<float>(value(random) * value(random));
            std::vector<float> re0(positions + 32, kUntouched), im0(re0);
            portable(d.data(), basis, positions, re0.data(), im0.data());
            for (std::size_t k = 1; k <= static_cast<std::size_t>(WidestKernelLevel()); ++k) {
                const KernelLevel level = static_cast<KernelLevel>(k);
                std::vector<float> re(re0.size(), kUntouched), im(re);
                KernelsAt(table, level).filterWindows(d.data(), basis, positions, re.data(), im.data());
                const std::string what = std::string(KernelLevelName(level)) + ", N = " + std::to_string(n) +
                                         ", " + std::to_string(positions) + " positions";
                ASSERT_EQ(std::memcmp(re.data(), re0.data(), re.size() * sizeof(float)), 0) << what;
                ASSERT_EQ(std::memcmp(im.data(), im0.data(), im.size() * sizeof(float)), 0) << what;
            }
            for (std::size_t i = static_cast<std::size_t>(positions); i < re0.size(); ++i)
                ASSERT_EQ(re0[i], kUntouched) << "portable wrote past " << positions << " positions";
        }
    }
}

}  // namespace
}  // namespace velkorn::signal
