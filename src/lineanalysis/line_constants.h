// The line model of a monitored unit: transformer ratios from the unit's CT ratings and its bus's
// VT ratings (with their unit texts), the sequence impedances per km in primary and secondary
// ohms, the zero-sequence compensation factor, the capacitance correction's constants and the
// line length.
#pragma once

#include "analysis/line_model.h"
#include "config/unit_model.h"

namespace velkorn::lineanalysis {

// The one derivation of the line constants, in single precision: VtRatio from the bus's ratings
// (ratio 1 without a bus), CtRatio from the unit's, ImpedanceRatio = VtRatio / CtRatio, the
// secondary ohms = primary ohms / ImpedanceRatio, K0 = (Z0 - Z1) / (3 Z1) of the secondary
// impedances, the rated secondary current, C1, L1 = X1 / (2 pi f) and the angular frequency
// 2 pi f of the capacitance correction at the analysed line frequency f, LineLength = the unit's length.
// LineLengthKm, the length a located fault is judged against, is not derived: the line analysis sets it when
// it locates.
LineModel DeriveLineModel(const MonitoredUnit& unit, const VoltageGroup* bus, float frequencyHz);

// The line model of the unit under analysis into line; the length the located fault was judged
// against (LineLengthKm, which the brief report shows) is kept.
void ComputeLineConstants(const MonitoredUnit& unit, const VoltageGroup* bus, float frequencyHz,
                          LineModel& line);

}  // namespace velkorn::lineanalysis
