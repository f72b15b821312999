/*
 * Tests a located distance against limits that grow with the line length ahead and are fixed
 * behind the station, and remaps one that is negative or beyond the far end.
 */
#include "lineanalysis/distance_range.h"

#include <cmath>

namespace velkorn::lineanalysis {

bool DistanceOutsideLine(float D, float L) { return D > 1.5 * L || D < -10; }

bool DistanceFarOutside(float D, float L) { return D > 12 * L || D < -20; }

float PullIntoLine(float D, float L) {
    double d = D;
    // With L = 50, D = -5 becomes 5 / 50 = 0.1.
    if (d < 0) d = std::fabs(d) / L;
    if (d >= L + 1.0) {
        const double r = d / L;
        if (d >= 1.2 * L)
            d = L / d + 0.02 * L + (L - 2.0);
        else if (d >= 1.1 * L)
            d = L / d + 0.02 * L + (L - 1.55);
        else if (d >= 1.01 * L)
            d = (r - 1) * 10 + (L - r);
        else
            d = L - r;
    }
    return static_cast<float>(d);
}

}  // namespace velkorn::lineanalysis
