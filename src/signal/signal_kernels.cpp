/*
 * Builds, at compile time, the table from which callers take the window filter for their
 * instruction-set level.
 */
#include "signal/signal_kernels.h"

namespace velkorn::signal {
namespace {

constexpr SignalKernels kPortable{FilterWindowsPortable};
#if defined(__SSE2__)
constexpr SignalKernels kSse2{FilterWindowsSse2};
#else
constexpr SignalKernels kSse2 = kPortable;
#endif
#if defined(VELKORN_AVX2_KERNELS)
constexpr SignalKernels kAvx2{FilterWindowsAvx2};
#else
// Chains through kSse2, so a build with neither macro ends at the portable filter.
constexpr SignalKernels kAvx2 = kSse2;
#endif
constexpr SignalKernels kAvx512 = kAvx2;

constexpr KernelTable<SignalKernels> kTable{kPortable, kSse2, kAvx2, kAvx512};

}  // namespace

const KernelTable<SignalKernels>& SignalKernelTable() { return kTable; }

}  // namespace velkorn::signal
