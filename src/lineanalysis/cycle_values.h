// The values of the report's cycle tables and of the brief record's cycle blocks: RMS values of
// the eight analysed signals in secondary and primary units and their angles, one cycle and a
// half before the fault start, at it and one and two cycles after it.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/line_model.h"
#include "analysis/segment_work.h"

namespace velkorn::lineanalysis {

// The eight slots at one phasor position: secondary RMS, primary RMS in kV or kA and angle in
// degrees.
struct SlotValues {
    std::array<float, kSignalSlots> secondary{};
    std::array<double, kSignalSlots> primary{};
    std::array<double, kSignalSlots> angle{};
    int32_t position = 0;  // the phasor position the values were read at
};

// A brief record's cycle block: RMS and angle of Ia, Ib, Ic, I0sum, Ua, Ub, Uc, U0sum.
std::array<double, 16> BriefCycleBlock(const SlotValues& values);

// The positions the report shows for a fault starting at `start`: for the first fault the cycle
// before (when it lies inside the segment), the start and the first and second cycle after it;
// for a repeated fault the first cycle after it only.
struct CycleValues {
    bool firstFault = true;
    bool hasBefore = false;
    SlotValues before, at, oneCycleAfter, twoCyclesAfter;
};

// The sample positions of those values: one cycle after the start, the cycle before (only
// when it lies inside the segment), the start and two cycles after it; a repeated fault shows
// the first only (count 1).
struct CyclePositions {
    std::array<int64_t, 4> position{};
    int count = 0;
};
CyclePositions CyclePositionsOf(int32_t samplesPerCycle, int32_t start, bool firstFault);

// Reads work.SamplesPerCycle, the SignalRms and phasor series of work at the nearest formed
// phasor positions, and the line model's VtRatio and CtRatio.
CycleValues ComputeCycleValues(const SegmentWork& work, const LineModel& line, int32_t start,
                               bool firstFault);

}  // namespace velkorn::lineanalysis
