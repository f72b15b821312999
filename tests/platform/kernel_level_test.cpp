// The one kernel level of the process: its names, the environment's choice limited to what the
// processor runs, and the test hook that every folder's table follows.
#include "platform/kernel_level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "comtrade/comtrade_kernels.h"
#include "driver/driver_kernels.h"
#include "signal/signal_kernels.h"

namespace {

KernelLevel Limited(KernelLevel level) {
    const KernelLevel widest = WidestKernelLevel();
    return level < widest ? level : widest;
}

TEST(KernelLevel, NamesReadBackAndNoOtherTextNamesALevel) {
    struct Case {
        const char* text;
        bool named;
        KernelLevel level;
    };
    const Case cases[] = {
        {"portable", true, KernelLevel::Portable}, {"sse2", true, KernelLevel::Sse2},
        {"avx2", true, KernelLevel::Avx2},         {"avx512", true, KernelLevel::Avx512},
        {"AVX2", false, KernelLevel::Portable},    {"avx-512", false, KernelLevel::Portable},
        {"sse2 ", false, KernelLevel::Portable},   {"", false, KernelLevel::Portable},
    };
    for (const Case& c : cases) {
        KernelLevel level = KernelLevel::Portable;
        EXPECT_EQ(KernelLevelNamed(c.text, level), c.named) << '"' << c.text << '"';
        EXPECT_EQ(level, c.level) << '"' << c.text << '"';
        if (c.named) {
            EXPECT_STREQ(KernelLevelName(level), c.text);
        }
    }
}

// Run by ctest once without VELKORN_KERNELS and once with each value of the environment cases
// (tests/CMakeLists.txt): the level in force is the one asked for, limited to what the processor
// runs, or the widest when none is named.
TEST(KernelLevel, InForceIsWhatTheEnvironmentAsksForWithinTheProcessor) {
    const char* asked = std::getenv("VELKORN_KERNELS");
    KernelLevel level = KernelLevel::Portable;
    const bool named = asked && KernelLevelNamed(asked, level);
    EXPECT_EQ(KernelLevelInForce(), named ? Limited(level) : WidestKernelLevel())
        << "VELKORN_KERNELS=" << (asked ? asked : "(unset)");
}

TEST(KernelLevel, ForcedLevelIsLimitedToTheProcessorAndEveryTableFollowsIt) {
    const KernelLevel before = KernelLevelInForce();
    for (std::size_t k = 0; k < kKernelLevels; ++k) {
        const KernelLevel asked = static_cast<KernelLevel>(k);
        const KernelLevel level = UseKernelLevel(asked);
        const std::string what = std::string("asked for ") + KernelLevelName(asked);
        EXPECT_EQ(level, Limited(asked)) << what;
        EXPECT_EQ(KernelLevelInForce(), level) << what;
        const auto& comtrade = velkorn::comtrade::ComtradeKernelTable()[static_cast<std::size_t>(level)];
        EXPECT_EQ(velkorn::comtrade::ComtradeKernelsInForce().scanLine, comtrade.scanLine) << what;
        EXPECT_EQ(velkorn::comtrade::ComtradeKernelsInForce().storeValues, comtrade.storeValues) << what;
        EXPECT_EQ(&velkorn::signal::SignalKernelsInForce(),
                  &velkorn::signal::SignalKernelTable()[static_cast<std::size_t>(level)])
            << what;
        EXPECT_EQ(&velkorn::driver::DriverKernelsInForce(),
                  &velkorn::driver::DriverKernelTable()[static_cast<std::size_t>(level)])
            << what;
        EXPECT_EQ(&KernelsAt(velkorn::comtrade::ComtradeKernelTable(), asked), &comtrade) << what;
    }
    EXPECT_EQ(UseKernelLevel(before), before);
}

}  // namespace
