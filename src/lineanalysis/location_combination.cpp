/*
 * Turns the raw results of location methods B and A into one reported fault distance, and checks
 * the two ground loops of a two-phase-to-ground fault against each other. The core overload of
 * LocateWithChosenMethods works on a given fault window and hands one running distance from method
 * to method; the other overload takes the window and starting distance from the findings and
 * stores the outcome there. LocateGroundLoops applies the same capacitance correction to each
 * loop, and PossibleCrossCountry judges the distances it returns.
 */
#include "lineanalysis/location_combination.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "analysis/fault_types.h"
#include "lineanalysis/fault_location.h"

namespace velkorn::lineanalysis {

double CapacitanceFactor(int32_t faultType) {
    switch (faultType) {
        case kFaultTypeBC:
        case kFaultTypeCA:
        case kFaultTypeAB:
            return 0.9;
        case kFaultTypeBCN:
        case kFaultTypeCAN:
        case kFaultTypeABN:
            return 0.7;
        default:
            return 0.5;
    }
}

// The correction grows with the cube of the distance, so twice the distance takes off eight times
// as much. For d = 100 on a 200 km line with factor 0.5, lineC1 0.01, lineL1 0.00127 and omega
// 314.16, charging is about 12534 and the result about 99.79.
float CapacitanceCorrectedDistance(float distance, float lineLengthKm, double factor, float lineC1,
                                   float lineL1, double omega) {
    const double d = distance;
    // The comparison is strict: at exactly 85 % of the length the full correction still applies.
    const double f = d > 0.85 * lineLengthKm ? 0.8 : 1.0;
    const double charging = static_cast<double>(lineC1 * lineL1) * omega * omega * d * d;
    return ToSingle(d - f * factor * charging * d * 3.333333333333333e-07);
}

float CombinedDistance(bool ranB, float dB, bool ranA, float dA) {
    if (ranA && ranB && dA != 0.0f && dB != 0.0f) return (dA + dB) * 0.5f;
    // Also reached when both ran and one gave zero: A = 0 with B = 12 returns 0, neither 6 nor 12.
    if (ranA) return dA;
    if (ranB) return dB;
    return 0.0f;
}

ChosenLocation LocateWithChosenMethods(const SegmentWork& work, const LineModel& line,
                                       const FaultWindow& fault, const MonitoredUnit& unit,
                                       float faultDistance, CallOptions& options) {
    const bool correct = line.LineC1 != 0.0f && unit.capacitanceOff == 0;
    const double k = CapacitanceFactor(fault.faultType);
    const auto corrected = [&](float d) {
        return correct ? CapacitanceCorrectedDistance(d, line.LineLengthKm, k, line.LineC1, line.LineL1,
                                                      line.Omega)
                       : d;
    };
    ChosenLocation chosen;
    // The distance the next method starts from: what the previous one left.
    float current = faultDistance;
    int ran = 0, withoutCurrent = 0;
    // Handles three outcomes. No result keeps the running distance and corrects it, so a distance
    // B left is corrected once more as A's; a loop without current yields nothing; a located
    // result replaces the running distance and the fault values.
    const auto run = [&](std::optional<LocationResult> result,
                         std::optional<MethodCurve>& curve) -> std::optional<float> {
        ++ran;
        // Returns before current is touched, so the next method still starts from the earlier
        // distance.
        if (result && !result->located) {
            ++withoutCurrent;
            return std::nullopt;
        }
        if (result) {
            current = result->distance;
            chosen.values = result->values;
            if (options.KeepLocationCurves) {
                // Each point is corrected from its own distance, since the correction is not a
                // constant offset; non-finite points stay as gaps.
                for (float& d : result->curve.series.values)
                    if (std::isfinite(d)) d = corrected(d);
                curve = std::move(result->curve);
            }
        }
        current = corrected(current);
        return current;
    };
    const bool ranB = options.FlagBit1 != 0, ranA = options.FlagBit10 != 0;
    // B has to run before A: A inherits the running distance, the options B wrote back and, if
    // both locate, the last word on the fault values.
    if (ranB) chosen.distanceB = run(LocateFaultB(work, line, fault, options), chosen.curveB);
    if (ranA) chosen.distanceA = run(LocateFaultA(work, line, fault, options), chosen.curveA);
    const bool usedB = ranB && chosen.distanceB, usedA = ranA && chosen.distanceA;
    // With no method chosen, ran is 0 and the fault does not count as not located.
    chosen.notLocated = ran > 0 && withoutCurrent == ran;
    // If neither method gave a distance, current is still the caller's faultDistance, uncorrected.
    chosen.faultDistance = usedA || usedB ? CombinedDistance(usedB, chosen.distanceB.value_or(0.0f), usedA,
                                                             chosen.distanceA.value_or(0.0f))
                                          : current;
    return chosen;
}

}  // namespace velkorn::lineanalysis

namespace velkorn::lineanalysis {

ChosenLocation LocateWithChosenMethods(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                                       const LineModel& line, const SegmentWork& work, CallOptions& options,
                                       Findings& findings) {
    // FaultDistance is read here as the starting value and overwritten just below.
    ChosenLocation chosen = LocateWithChosenMethods(work, line, FaultWindowOf(recording, segment, findings),
                                                    unit, findings.FaultDistance, options);
    findings.FaultDistance = chosen.faultDistance;
    findings.NotLocated = chosen.notLocated;
    // A method that gave no distance leaves its earlier finding in place.
    if (chosen.distanceB) findings.DistanceMethodB = *chosen.distanceB;
    if (chosen.distanceA) findings.DistanceMethodA = *chosen.distanceA;
    if (chosen.values) {
        findings.FaultVoltage = chosen.values->voltage;
        findings.FaultCurrent = chosen.values->current;
    }
    return chosen;
}

}  // namespace velkorn::lineanalysis

namespace velkorn::lineanalysis {

std::optional<GroundLoopDistances> LocateGroundLoops(const Recording& recording, int32_t segment,
                                                     const MonitoredUnit& unit, const LineModel& line,
                                                     const SegmentWork& work, CallOptions& options,
                                                     const Findings& findings) {
    std::optional<GroundLoopDistances> loops =
        LocateGroundLoops(work, line, FaultWindowOf(recording, segment, findings), options);
    if (!loops || line.LineC1 == 0.0f || unit.capacitanceOff != 0) return loops;
    // Each loop is a single phase to ground, so it takes the factor 0.5 and not the 0.7 of the
    // two-phase fault it belongs to.
    const double k = CapacitanceFactor(kFaultTypeAN);
    for (int n = 0; n < 2; ++n)
        if (loops->located[n])
            for (float* d : {&loops->distance[n], &loops->negativePolarised[n], &loops->reactance[n]})
                *d = CapacitanceCorrectedDistance(*d, line.LineLengthKm, k, line.LineC1, line.LineL1,
                                                  line.Omega);
    return loops;
}

bool PossibleCrossCountry(const GroundLoopDistances& loops, float lineLengthKm) {
    const double L = lineLengthKm;
    if (!loops.located[0] || !loops.located[1] || !(L > 0.0)) return false;
    // Written as a negated comparison so that a NaN distance also ends in false.
    if (!(std::fabs(static_cast<double>(loops.distance[0]) - loops.distance[1]) > 0.1 * L)) return false;
    for (int k = 0; k < 2; ++k) {
        const double d = loops.distance[k];
        const double low = std::min(
            {d, static_cast<double>(loops.negativePolarised[k]), static_cast<double>(loops.reactance[k])});
        const double high = std::max(
            {d, static_cast<double>(loops.negativePolarised[k]), static_cast<double>(loops.reactance[k])});
        // On a 100 km line, loops at 30 and 45 differ by more than 10; if the first loop's other
        // two distances are 30.2 and 30.4, its spread of 0.4 is within 0.5 and the answer is true.
        if (d >= 0.0 && d <= L && high - low <= 0.005 * L) return true;
    }
    return false;
}

}  // namespace velkorn::lineanalysis
