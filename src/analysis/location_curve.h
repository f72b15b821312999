// The distance a location method gives at each phasor position of a fault: the curve whose mean
// over the method's window is the distance it reports. A curve that settles shows a trustworthy
// window; one that drifts or swings shows the offset, the arc or an evolving fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LocationCurve {
    std::string Method;       // "A", "B", "C"
    int32_t Fault = 0;        // 1-based fault number of the call
    int32_t Unit = -1;        // 0-based unit analysed
    int32_t Segment = 0;      // 0-based sampling segment
    int32_t FirstSample = 0;  // recording sample at which the first point's cycle ends
    std::vector<float> Km;    // one point per sample, NaN where the loop gives no distance
    int32_t WindowBegin = 0;  // the points averaged: [WindowBegin, WindowEnd)
    int32_t WindowEnd = 0;
    double DistanceKm = 0.0;  // the method's distance of the fault, as the report has it
};
