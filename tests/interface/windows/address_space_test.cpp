// Velkorn.dll in a long-running 32-bit host: after an analysis of a large recording the host
// takes nearly all of its address space, and a smaller recording is still analysed, to the same
// summary as with the address space free.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>

#include "sim/recording.h"
#include "sim/settings.h"
#include "support/temp_dir.h"
#include "support/windows/almost_full_address_space.h"
#include "velkorn.h"

namespace {

using AnalyseFn = int32_t(VELKORN_CALL*)(const char*, void*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         const VelkornSampleOverride*);

// A recording of the synthesiser lasting `ms` at 2 kHz: 84 bytes of sample storage per sample.
std::string Synthesise(const TempDir& dir, const char* name, const char* ms) {
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySetting(&setup, "fault", "BC");
    velkorn::sim::ApplySetting(&setup, "fault.km", "40");
    velkorn::sim::ApplySetting(&setup, "duration", ms);
    velkorn::sim::WriteRecording(setup, dir.path(), name);
    return dir.file(std::string(name) + ".CFG");
}

TEST(AddressSpaceTest, ARecordingIsAnalysedInAnAlmostFullAddressSpaceAfterALargerOne) {
    TempDir dir;
    const std::string large = Synthesise(dir, "LARGE", "150000");  // 25 MB of sample storage
    const std::string small = Synthesise(dir, "SMALL", "30000");   // 5 MB
    const HMODULE dll = LoadLibraryA(VELKORN_SHARED_LIBRARY);
    ASSERT_NE(dll, nullptr);
    const auto analyse =
        reinterpret_cast<AnalyseFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "AnalysisCOMTRADE")));
    ASSERT_NE(analyse, nullptr);

    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> pressed{}, free{};
    ASSERT_EQ(analyse(large.c_str(), free.data(), 0x10, 0, 0, 0, 0, nullptr), VELKORN_OK);
    // Checked once the address space is free again: reporting a failure may start a thread.
    int32_t status = -1;
    {
        AlmostFullAddressSpace host(std::size_t{2} << 20);
        status = analyse(small.c_str(), pressed.data(), 0x10, 0, 0, 0, 0, nullptr);
    }
    EXPECT_EQ(status, VELKORN_OK);
    ASSERT_EQ(analyse(small.c_str(), free.data(), 0x10, 0, 0, 0, 0, nullptr), VELKORN_OK);
    EXPECT_EQ(pressed, free);
    FreeLibrary(dll);
}

}  // namespace
