// An evolving fault: one that takes further phases some time after its inception (a phase-A-to-
// ground fault becoming A-B-to-ground). Its location belongs to the first type, before the
// change of the network state that the later type brings.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "config/unit_model.h"

namespace velkorn::lineanalysis {

struct FaultEvolution {
    bool found = false;
    int32_t firstType = 0;  // from the inception up to the evolution
    int32_t laterType = 0;  // after it
    int32_t position = 0;   // where the later type began
};

// Whether the fault from s, looked at up to `end`, took further phases. Each type comes from the
// superimposed phase-to-phase currents (each minus its value at the same point of the segment's
// first, pre-fault cycle) over a half cycle, ground from the superimposed zero-sequence current
// against the unit's ground threshold: the first type over the half cycle after the inception,
// the later one over the half cycle after the evolution. The evolution is where a current that
// the first type leaves unchanged (the sound pair of a phase-to-ground fault, the sound phase
// and the zero-sequence current of a phase-to-phase fault) starts to change from one cycle to
// the next by more than `threshold` (the disturbance step) above what it did in that half
// cycle, and grows by more than the threshold (an interruption takes it away). Reads the
// current slots' samples. Nothing found when the later type does not add phases to the first,
// for a first type to ground of two phases (no current stays unchanged), or without a
// pre-fault cycle.
FaultEvolution FindFaultEvolution(SegmentWork& work, int32_t s, int32_t end, const MonitoredUnit& unit,
                                  float threshold);

}  // namespace velkorn::lineanalysis
