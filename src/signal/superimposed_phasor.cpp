#include "signal/superimposed_phasor.h"

#include <cmath>

#include "signal/exact_math.h"

namespace velkorn::signal {

void SubtractPreFault(float* re, float* im, int count, float preRe, float preIm, double firstTurn,
                      double turnPerPosition) {
    constexpr double kTurn = 2.0 * 3.14159265358979323846;
    const double p0Re = preRe, p0Im = preIm;
    for (int i = 0; i < count; ++i) {
        // The angle reduced to one turn keeps the sine and cosine within their accurate range
        // however long the series.
        const double angle = std::fmod(firstTurn + static_cast<double>(i) * turnPerPosition, kTurn);
        const double c = ExactCos(angle), s = ExactSin(angle);
        re[i] = static_cast<float>(re[i] - (p0Re * c - p0Im * s));
        im[i] = static_cast<float>(im[i] - (p0Re * s + p0Im * c));
    }
}

}  // namespace velkorn::signal
