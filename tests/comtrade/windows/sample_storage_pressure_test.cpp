// A kept sample storage block in a 32-bit process whose address space is otherwise taken: a
// recording that the kept block cannot serve (less than half its size) gets the block's room, for
// its sample storage and for the analysis's working series alike, once the kept blocks have gone
// back to the system.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "analysis/zeroed_series.h"
#include "comtrade/sample_array.h"
#include "platform/large_block.h"
#include "support/windows/almost_full_address_space.h"

namespace {

constexpr std::size_t kKept = std::size_t{24} << 20;
constexpr std::size_t kAsked = std::size_t{8} << 20;

// The block asked for, by each of the two users of the system's large blocks.
bool ObtainAsRecording(std::size_t bytes) {
    SampleStorage s;
    if (!s.Obtain(bytes)) return false;
    std::memset(s.data(), 1, bytes);
    return s.Cleared();  // fresh from the system, not the kept block
}
bool ObtainAsWorkingSeries(std::size_t bytes) {
    try {
        ZeroedSeries series(bytes / sizeof(float));
        series[series.size() - 1] = 1.0f;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

TEST(SampleStoragePressureTest, KeptBlocksMakeRoomForABlockTheSystemHasNoRoomFor) {
    struct Case {
        const char* user;
        bool (*obtain)(std::size_t);
        std::size_t keptAfter;  // the recording's own block is kept in its turn
    };
    for (const Case& c : {Case{"sample storage", &ObtainAsRecording, kAsked},
                          Case{"working series", &ObtainAsWorkingSeries, 0}}) {
        ReleaseKeptSampleStorage();
        {
            SampleStorage earlier;
            ASSERT_TRUE(earlier.Obtain(kKept));
        }
        // Checked once the address space is free again: reporting a failure may start a thread.
        void* direct = nullptr;
        bool obtained = false;
        {
            AlmostFullAddressSpace host(std::size_t{2} << 20);
            direct = ObtainLargeBlock(kAsked);
            ReleaseLargeBlock(direct, kAsked);
            obtained = c.obtain(kAsked);
        }
        ASSERT_EQ(direct, nullptr) << c.user << ": the system itself still had room for the block";
        EXPECT_TRUE(obtained) << c.user;
        EXPECT_EQ(ReleaseKeptSampleStorage(), c.keptAfter) << c.user << ": the earlier block was given back";
    }
}

}  // namespace
