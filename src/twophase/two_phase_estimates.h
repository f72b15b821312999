// Location estimates of the first fault of a unit recorded on two phase currents: method C's
// distance and, where the three phase currents follow from the two recorded ones, the estimates
// of the line units (band, compensated, minimax) from the same window phasors.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "comtrade/recording.h"
#include "config/unit_model.h"

namespace velkorn::twophase {

// The phase (0 A, 1 B, 2 C) whose current a three-phase line does not record, when the unit is
// one (not a railway feeder: its single-phase traction loops are no three-phase network) and
// exactly that one phase current is missing (the missing-phase mask and the recorded currents
// agree); none otherwise.
std::optional<int> MissingCurrentOfThreePhaseLine(const MonitoredUnit& unit);

// Fills findings.Estimates for the first fault once method C has located it (c: its distance,
// none when it gave none): "C" always; on a three-phase line with one phase current missing and
// a fault without ground, whose missing current is then minus the sum of the two recorded ones,
// also the band (shared by "C"), "compensated", "minimax" and on long lines "distributed". A
// ground fault's zero-sequence current is unknown and a railway feeder is no three-phase line:
// "C" alone, without band. So too when the fault, classified without ground, shows a
// zero-sequence voltage at the bus of more than a tenth of its negative-sequence (or superimposed
// positive-sequence) voltage (a fault with ground the pair selector could not tell), and when the
// bus voltages are dead (no voltage group, or no recorded voltage sample reaches 0.1 V before the
// window ends).
void EstimateTwoPhaseLocations(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                               const LineModel& line, const uint8_t* boundChannels, std::optional<float> c,
                               Findings& findings);

}  // namespace velkorn::twophase
