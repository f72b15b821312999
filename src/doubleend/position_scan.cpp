// The position scan of one instant and the allowed zone of the different-rate method.
#include <cmath>

#include "doubleend/double_end_location.h"

namespace velkorn::doubleend {

namespace {

constexpr double kCandidateStepKm = 0.1;
// Starting error of the search: a candidate must come in below it to be taken, otherwise the
// position stays 0.
constexpr double kNoBestError = 1.0e8;

double Magnitude(double re, double im) { return std::sqrt(re * re + im * im); }

}  // namespace

// Steps x from end A towards end B and returns the x at which the voltages calculated from both
// ends agree best in magnitude. Returns 0 when no candidate lies in the zone, and the lowest x on
// a tie.
float ScanPosition(float u2aRe, float u2aIm, float i2aRe, float i2aIm, float u2bRe, float u2bIm, float i2bRe,
                   float i2bIm, float lineLengthKm, float resistancePerKm, float reactancePerKm,
                   const CandidateZone& zone, CandidateStep step) {
    // Voltage drop per km of line carrying each end's negative-sequence current.
    const double r = resistancePerKm;
    const double xl = reactancePerKm;
    // Real and imaginary parts of the complex product (r + j·xl)·I2 for each end.
    const double dropARe = r * i2aRe - xl * i2aIm;
    const double dropAIm = r * i2aIm + xl * i2aRe;
    const double dropBRe = r * i2bRe - xl * i2bIm;
    const double dropBIm = r * i2bIm + xl * i2bRe;
    const double length = lineLengthKm;

    double bestError = kNoBestError;
    float bestPosition = 0.0f;
    const auto visit = [&](double x) {
        const double farFromB = length - x;
        // Only magnitudes are compared, so a common rotation of one end's voltage and current does
        // not alter the result.
        const double vA = Magnitude(u2aRe - x * dropARe, u2aIm - x * dropAIm);
        const double vB = Magnitude(u2bRe - farFromB * dropBRe, u2bIm - farFromB * dropBIm);
        const double error = std::fabs(vA - vB);
        if (x >= zone.lowest && x <= zone.highest && error < bestError) {
            bestError = error;
            bestPosition = static_cast<float>(x);
        }
    };

    if (step == CandidateStep::Double) {
        for (double x = 0.0; x <= length; x += kCandidateStepKm) visit(x);
    } else {
        for (float x = 0.0f; x <= lineLengthKm;) {
            visit(x);
            const float next = static_cast<float>(static_cast<double>(x) + kCandidateStepKm);
            // From 2097152 on, floats lie 0.25 apart, so adding 0.1 rounds back to x and the loop
            // would never end.
            if (!(next > x)) break;  // a step that no longer moves a single-precision position
            x = next;
        }
    }
    return bestPosition;
}

CandidateZone DifferentRateZone(float localDistanceKm, float remoteDistanceKm, float lineLengthKm) {
    const double length = lineLengthKm;
    const double nearLocal = std::fabs(localDistanceKm / length);
    const double nearRemote = std::fabs(remoteDistanceKm / length);
    CandidateZone zone;
    // On a 100 km line, a local distance of 3 km limits the zone to 7 km at most. The local end
    // takes precedence when both are near.
    if (nearLocal < 0.05) {
        zone.highest = 0.05 * length + 2.0;
    } else if (nearRemote < 0.05) {
        zone.lowest = 0.95 * length - 2.0;
    }
    return zone;
}

}  // namespace velkorn::doubleend
