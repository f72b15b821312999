// The current-jump block test at the AVX2 level: eight positions to a vector.
#include "driver/current_jump_blocks.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::driver {
namespace {

typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Int8 __attribute__((vector_size(32)));

}  // namespace

VELKORN_AVX2_TARGET int64_t NextBlockAboveAvx2(const Currents& c, int64_t k, int64_t range, int64_t N,
                                               float threshold) {
    return ScanBlocks<Float8, Int8>(c, k, range, N, threshold);
}

}  // namespace velkorn::driver
#endif
