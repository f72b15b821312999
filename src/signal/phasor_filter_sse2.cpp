// The phasor filter's windows at the SSE2 level: eight windows to a block, two to a vector.
#include "signal/phasor_filter_windows.h"

#if defined(__SSE2__)
namespace velkorn::signal {

void FilterWindowsSse2(const double* d, const PhasorBasis& basis, int positions, float* re, float* im) {
    FilterWindowsOf<2>(d, basis, positions, re, im);
}

}  // namespace velkorn::signal
#endif
