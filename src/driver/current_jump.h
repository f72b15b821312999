// The driver's measure of a candidate line unit: where a sustained phase-current change starts
// in the segment in hand, and its size.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::driver {

struct CurrentJump {
    float score = -10.0f;  // -10 when no change was seen
    bool found = false;    // a change was seen: start is where it was confirmed
    int32_t start = 0;
};

// The change of the two-sample sum over one cycle must exceed the threshold at three positions
// of one of the four current slots (Ia .. I0sum); the score is the largest such change of a
// phase current over the cycle after the start. Reads work's current samples only.
CurrentJump MeasureCurrentJump(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                               float threshold);

// The same measure over count samples of three phase-current series (A, B, C) whose fourth
// current is their sum A + B + C, formed as the fill of the I0sum slot forms it.
CurrentJump MeasureCurrentJump(const float* const phases[3], int64_t count, int32_t samplesPerCycle,
                               float threshold);

// The measure of the screening over the segment in hand, its phase currents read through the
// work's evaluation (in place in the recording where the screening's fill has not written them).
CurrentJump MeasureScreenedCurrentJump(SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                                       float threshold);

}  // namespace velkorn::driver
