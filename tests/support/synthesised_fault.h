// A fault segment prepared from a recording of the synthesiser, in memory, the way the line
// analysis prepares it for the location methods: the main line's bus voltages and phase
// currents of the segment holding the inception (raw counts scaled as the data reader scales
// them), the phasors of all eight slots, the fault start one sample before the inception (where
// the disturbance detector puts an abrupt change), the fault end at the sample where the local
// end cleared, the true faulted-phase code and the line model the library derives from the main
// line's settings.
#pragma once

#include "analysis/line_model.h"
#include "sim/recording.h"

class CFaultAnalyzer;

namespace synthesised_fault {

// The line model the line analysis derives for the recorder's main line (its CT ratings and line
// constants, the recorder's VT ratings in volts), with LineLengthKm set as the location sets it.
LineModel LineModelOf(const velkorn::sim::RecorderData& rec);

// False when the recording holds no inception or its segment is unusable.
bool Prepare(CFaultAnalyzer& a, const velkorn::sim::Recording& r);

}  // namespace synthesised_fault
