/*
 * Builds the driver's kernel table at compile time, one entry for each of four levels. A level
 * without a form of its own in this build repeats the entry below it, so every slot holds a
 * callable test.
 */
#include "driver/driver_kernels.h"

namespace velkorn::driver {
namespace {

constexpr DriverKernels kPortable{NextBlockAbovePortable};
#if defined(__SSE2__)
constexpr DriverKernels kSse2{NextBlockAboveSse2};
#else
constexpr DriverKernels kSse2 = kPortable;
#endif
#if defined(VELKORN_AVX2_KERNELS)
constexpr DriverKernels kAvx2{NextBlockAboveAvx2};
#else
constexpr DriverKernels kAvx2 = kSse2;
#endif
constexpr DriverKernels kAvx512 = kAvx2;

constexpr KernelTable<DriverKernels> kTable{kPortable, kSse2, kAvx2, kAvx512};

}  // namespace

const KernelTable<DriverKernels>& DriverKernelTable() { return kTable; }

}  // namespace velkorn::driver
