// A location method's distances over a fault kept as its curve: the positions from the fault
// start to its end, each placed at the recording sample its one-cycle window ends at (the
// earliest sample the distance could be known).
#pragma once

#include <cstdint>

#include "analysis/event_log.h"
#include "analysis/location_curve.h"
#include "comtrade/recording.h"
#include "lineanalysis/location_combination.h"
#include "lineanalysis/location_quantities.h"
#include "lineanalysis/location_window.h"

namespace velkorn::lineanalysis {

// Where a located fault lies: the call's fault number, the unit, the segment (its recording
// samples) and the fault's start and end positions in it, and its samples per cycle.
struct CurvePlace {
    int32_t fault = 0;
    int32_t unit = -1;
    int32_t segment = 0;
    SampleSegment source{};
    int32_t start = 0;
    int32_t end = 0;
    int32_t samplesPerCycle = 0;
};
CurvePlace CurvePlaceOf(const FaultWindow& fault, int32_t faultNumber, int32_t unit, int32_t segment);

// The curve of `method` from its distances (as corrected as its reported distance) and window.
// No points when the fault has no position with a whole cycle inside the segment.
LocationCurve CurveOfFault(const char* method, const MethodCurve& curve, const CurvePlace& place,
                           double distanceKm);

// The curves of the chosen methods that located the fault (B, then A), into the log.
void KeepMethodCurves(const ChosenLocation& chosen, const CurvePlace& place, EventLog& log);

}  // namespace velkorn::lineanalysis
