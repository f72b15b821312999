// The sample storage block: a block released by one recording serves the next one of a
// similar size (not cleared: its reader writes every entry it reads), a block fresh from the
// system reads as zero, the kept blocks stay within their bound, and recordings alive at the
// same time never share a block.
#include "comtrade/sample_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The first `bytes` bytes of the block are 0.
bool AllZero(const SampleStorage& s, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (s.data()[i] != 0) return false;
    return true;
}

TEST(SampleStorageTest, ReleasedBlockServesTheNextRecordingOfASimilarSize) {
    ReleaseKeptSampleStorage();  // what earlier tests left
    // Each pair: a block obtained, filled and released, then a block obtained for the next
    // recording: the kept block where it fits, a fresh one otherwise.
    struct Case {
        std::size_t first, second;
        bool kept;  // whether the second must be a kept block
    };
    const Case cases[] = {
        {4u << 20, 4u << 20, true},     // the same size again
        {4u << 20, 3u << 20, true},     // smaller, more than half the kept block
        {4u << 20, 1u << 20, false},    // much smaller: not necessarily a kept block
        {4u << 20, 5u << 20, false},    // larger than the block just kept
        {80u << 20, 80u << 20, false},  // too large to be kept: always fresh
    };
    for (const Case& c : cases) {
        SampleStorage a;
        ASSERT_TRUE(a.Obtain(c.first));
        if (a.Cleared()) {
            EXPECT_TRUE(AllZero(a, c.first));
        }
        std::memset(a.data(), 0xA5, a.size());
        a.Release();
        SampleStorage b;
        ASSERT_TRUE(b.Obtain(c.second));
        EXPECT_GE(b.size(), c.second);
        if (c.kept) {
            EXPECT_FALSE(b.Cleared()) << c.first << " then " << c.second;
        }
        if (c.first > (64u << 20)) {
            EXPECT_TRUE(b.Cleared());
        }
        if (b.Cleared()) {
            EXPECT_TRUE(AllZero(b, c.second)) << c.first << " then " << c.second;
        }
        std::memset(b.data(), 0x5A, b.size());
    }
}

// Eight recordings of 40 MB released one after the other: the process keeps six of them
// (240 MB, within 256 MB), a 32-bit process one (within 64 MB). Their pages are never touched.
TEST(SampleStorageTest, KeptBlocksStayWithinTheirBound) {
    ReleaseKeptSampleStorage();
    constexpr std::size_t kBlock = std::size_t{40} << 20;
    {
        std::vector<SampleStorage> recordings(8);
        for (SampleStorage& r : recordings) ASSERT_TRUE(r.Obtain(kBlock));
    }
    const std::size_t bound = sizeof(void*) >= 8 ? std::size_t{256} << 20 : std::size_t{64} << 20;
    EXPECT_EQ(ReleaseKeptSampleStorage(), bound / kBlock * kBlock);
    EXPECT_EQ(ReleaseKeptSampleStorage(), 0u);
}

TEST(SampleStorageTest, TwoRecordingsAtOnceHaveBlocksOfTheirOwn) {
    SampleStorage a, b;
    ASSERT_TRUE(a.Obtain(1u << 20));
    a.Release();
    ASSERT_TRUE(a.Obtain(1u << 20));
    ASSERT_TRUE(b.Obtain(1u << 20));
    EXPECT_NE(a.data(), b.data());
    std::memset(b.data(), 0, 1u << 20);
    std::memset(a.data(), 1, a.size());
    EXPECT_TRUE(AllZero(b, 1u << 20));
}

// Recordings read on several threads at once, one after the other on each: no other thread
// writes into a block while its recording holds it, and a fresh block reads as zero.
TEST(SampleStorageTest, RecordingsOnSeveralThreadsEachHaveABlockOfTheirOwn) {
    constexpr int kThreads = 6, kRounds = 40;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < kRounds; ++round) {
                SampleStorage s;
                const std::size_t bytes = (std::size_t{1} << 20) + static_cast<std::size_t>(round % 3) * 4096;
                if (!s.Obtain(bytes) || (s.Cleared() && !AllZero(s, bytes)))
                    ++faults[static_cast<std::size_t>(t)];
                std::memset(s.data(), t + 1, bytes);
                std::this_thread::yield();
                for (std::size_t i = 0; i < bytes; i += 4096)
                    if (s.data()[i] != t + 1) ++faults[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
