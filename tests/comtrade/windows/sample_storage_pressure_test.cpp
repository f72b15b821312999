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
    };
    for (const Case& c :
         {Case{"sample storage", &ObtainAsRecording}, Case{"working series", &ObtainAsWorkingSeries}}) {
        ReleaseKeptSampleStorage();
        {
            SampleStorage earlier;
            ASSERT_TRUE(earlier.Obtain(kKept));
        }
        AlmostFullAddressSpace host(std::size_t{4} << 20);
        // The system itself has no room left for the block.
        void* direct = ObtainLargeBlock(kAsked);
        ReleaseLargeBlock(direct, kAsked);
        ASSERT_EQ(direct, nullptr) << "the address space is not full (" << host.reservedBytes()
                                   << " bytes reserved)";
        EXPECT_TRUE(c.obtain(kAsked)) << c.user;
        EXPECT_EQ(ReleaseKeptSampleStorage(), 0u) << c.user << ": the kept block was given back";
    }
}

}  // namespace
