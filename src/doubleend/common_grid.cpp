// The common time grid of two sampling rates for the different-rate method.
#include <algorithm>
#include <numeric>

#include "doubleend/double_end_location.h"

namespace velkorn::doubleend {

namespace {

int64_t SmallestPrimeFactor(int64_t value) {
    for (int64_t p = 2; p * p <= value; ++p) {
        if (value % p == 0) return p;
    }
    return value;
}

}  // namespace

bool FindCommonGrid(int32_t localRate, int32_t remoteRate, CommonGrid& grid) {
    grid = CommonGrid{};
    if (localRate <= 0 || remoteRate <= 0) return false;
    const int64_t rA = localRate;
    const int64_t rB = remoteRate;
    const int64_t smaller = std::min(rA, rB);
    // The largest common divisor below the smaller rate: the greatest common divisor when that
    // is below it, otherwise the largest proper divisor of the smaller rate (which then divides
    // the larger one too). A rate of 1 Hz has none; the grid is then the plain product.
    const int64_t g = std::gcd(rA, rB);
    int64_t d = 1;
    if (g < smaller) {
        d = g;
    } else if (smaller > 1) {
        d = smaller / SmallestPrimeFactor(smaller);
    }
    grid.divisor = d;
    grid.rate = rA * rB / d;
    grid.localStep = grid.rate / rA;
    grid.remoteStep = grid.rate / rB;
    return true;
}

}  // namespace velkorn::doubleend
