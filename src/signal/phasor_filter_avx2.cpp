// The phasor filter's windows at the AVX2 level: sixteen windows to a block, four to a vector.
#include "signal/phasor_filter_windows.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::signal {

VELKORN_AVX2_TARGET void FilterWindowsAvx2(const double* d, const PhasorBasis& basis, int positions,
                                           float* re, float* im) {
    FilterWindowsOf<4>(d, basis, positions, re, im);
}

}  // namespace velkorn::signal
#endif
