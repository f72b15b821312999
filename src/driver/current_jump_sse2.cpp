// The current-jump block test at the SSE2 level: four positions to a vector.
#include "driver/current_jump_blocks.h"

#if defined(__SSE2__)
namespace velkorn::driver {
namespace {

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

}  // namespace

int64_t NextBlockAboveSse2(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold) {
    return ScanBlocks<Float4, Int4>(c, k, range, N, threshold);
}

}  // namespace velkorn::driver
#endif
