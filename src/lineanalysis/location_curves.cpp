/*
 * Places the distances a location method found over a fault on the recording's samples and appends
 * them to the event log as curves. Values are copied as they come, so any capacitance correction
 * must already be in them.
 */
#include "lineanalysis/location_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkorn::lineanalysis {

CurvePlace CurvePlaceOf(const FaultWindow& fault, int32_t faultNumber, int32_t unit, int32_t segment) {
    CurvePlace place;
    place.fault = faultNumber;
    place.unit = unit;
    place.segment = segment;
    place.source = fault.segment;
    place.start = fault.start;
    place.end = fault.end;
    place.samplesPerCycle = fault.cycle.samples;
    return place;
}

LocationCurve CurveOfFault(const char* method, const MethodCurve& curve, const CurvePlace& place,
                           double distanceKm) {
    LocationCurve out;
    out.Method = method;
    out.Fault = place.fault;
    out.Unit = place.unit;
    out.Segment = place.segment;
    out.DistanceKm = distanceKm;
    const int32_t N = place.samplesPerCycle;
    // Positions whose cycle lies inside the segment: from the start to the end.
    const int32_t first = std::max(place.start, 0);
    // The end is exclusive: with 1000 samples, a cycle of 20 and a fault end at 990, positions
    // stop before 980.
    const int32_t last = std::min(place.end, place.source.Count - N);
    // An early return still carries the method, fault and distance, just without points.
    if (N <= 0 || last <= first) return out;
    out.FirstSample = place.source.First + first + N;
    // NaN marks positions for which the series has no finite distance.
    out.Km.assign(static_cast<size_t>(last - first), std::numeric_limits<float>::quiet_NaN());
    const DistanceSeries& d = curve.series;
    for (int32_t p = first; p < last; ++p) {
        // The series may start elsewhere than the fault, so each position is shifted to its index.
        const int64_t k = static_cast<int64_t>(p) - d.first;
        if (k < 0 || k >= static_cast<int64_t>(d.values.size())) continue;
        const float v = d.values[static_cast<size_t>(k)];
        if (std::isfinite(v)) out.Km[static_cast<size_t>(p - first)] = v;
    }
    // The window is made relative to the first point and clamped to the curve; its end cannot fall
    // before its begin.
    out.WindowBegin = std::clamp(curve.window.begin - first, 0, last - first);
    out.WindowEnd = std::clamp(curve.window.end - first, out.WindowBegin, last - first);
    return out;
}

void KeepMethodCurves(const ChosenLocation& chosen, const CurvePlace& place, EventLog& log) {
    if (chosen.curveB && chosen.distanceB)
        log.LocationCurves.push_back(CurveOfFault("B", *chosen.curveB, place, *chosen.distanceB));
    if (chosen.curveA && chosen.distanceA)
        log.LocationCurves.push_back(CurveOfFault("A", *chosen.curveA, place, *chosen.distanceA));
}

}  // namespace velkorn::lineanalysis
