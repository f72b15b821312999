// The kernels of the driver at every instruction-set level (platform/kernel_level.h).
#pragma once

#include "driver/current_jump_blocks.h"
#include "platform/kernel_level.h"

namespace velkorn::driver {

struct DriverKernels {
    // The current-jump search's block test: one position at a time, four to a vector with SSE2,
    // eight with AVX2 (also at the AVX-512 level).
    BlockTest nextBlockAbove;
};

const KernelTable<DriverKernels>& DriverKernelTable();

inline const DriverKernels& DriverKernelsInForce() { return KernelsInForce(DriverKernelTable()); }

}  // namespace velkorn::driver
