// The kernels of the signal stage at every instruction-set level (platform/kernel_level.h).
#pragma once

#include "platform/kernel_level.h"
#include "signal/phasor_filter_windows.h"

namespace velkorn::signal {

struct SignalKernels {
    PhasorWindowFilter filterWindows;
};

// Portable: four windows to a block in scalar registers; SSE2: eight, two to a vector; AVX2
// (also at the AVX-512 level): sixteen, four to a vector.
const KernelTable<SignalKernels>& SignalKernelTable();

inline const SignalKernels& SignalKernelsInForce() { return KernelsInForce(SignalKernelTable()); }

}  // namespace velkorn::signal
