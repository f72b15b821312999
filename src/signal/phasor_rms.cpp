/*
 * Squares in double, where no finite f32 overflows; a phasor 3 + 4j gives 3.5355.
 */
#include "signal/phasor_rms.h"

#include <cmath>

namespace velkorn::signal {

float PhasorRms(const float* re, const float* im, int position) {
    const double r = re[position];
    const double i = im[position];
    return static_cast<float>(std::sqrt((r * r + i * i) * 0.5));
}

}  // namespace velkorn::signal
