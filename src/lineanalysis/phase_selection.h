// Fault phase selection from the superimposed currents of the segment in hand.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/findings.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "config/recorder_config.h"
#include "config/unit_model.h"

namespace velkorn::lineanalysis {

// What a selection found: status 1 with the faulted-phase code (0 for no fault) and the cycle
// averages of the superimposed phase-to-phase currents that decided it; status 0 when the
// segment leaves no complete window at start (nothing else set); VELKORN_E_MEMORY when the
// working series could not be obtained.
struct PhaseSelection {
    int32_t status = 0;
    int32_t faultType = 0;
    float dab = 0.0f, dbc = 0.0f, dca = 0.0f;
};

// The faulted-phase code that cycle averages of the superimposed phase-to-phase currents and
// the ground decision (1: ground involved) call for; 0 for none (or a single phase without
// ground).
int32_t ClassifyFaultPhases(float dab, float dbc, float dca, int32_t ground);

// The ground current (secondary amperes) a fault to ground drives through the unit: 300 A
// primary; a unit without usable CT ratings is taken at ratio 1.
float GroundCurrentThreshold(const MonitoredUnit& unit);

// Reads the segment's rate and sample count, work.SamplesPerCycle, the current slots' samples
// (Ia .. I0sum) and the I0sum phasors, and the unit's CT ratings (the ground threshold: 300 A
// primary); writes work.SignalRms[kI0sum] at positions start .. start+N.
PhaseSelection SelectFaultPhases(SegmentWork& work, const SampleSegment& seg, int32_t start,
                                 const MonitoredUnit& unit);

// The selection of the configured unit on a segment of the recording, its faulted-phase code into
// findings.FaultType and its line appended to the phase-selection trace file (which names the
// recording by its configuration file): 1, or the selection's status 0 (nothing set), or
// VELKORN_E_MEMORY. 0 for a segment or unit that does not exist.
int32_t SelectAndTraceFaultPhases(const Recording& recording, const RecorderConfig& config,
                                  const std::string& cfgPath, int32_t unitIndex, int32_t segment,
                                  int32_t start, SegmentWork& work, Findings& findings);

}  // namespace velkorn::lineanalysis
