// The direction of a fault as the relay sees it, and where the fault lies against the line.
#pragma once

#include <cstdint>

#include "analysis/line_model.h"
#include "analysis/segment_work.h"

namespace velkorn::lineanalysis {

enum class FaultDirection { kUnknown, kForward, kReverse };

// The direction of the fault that starts at sample `start` of the segment in hand, from the
// superimposed sequence quantities (fault minus the same point two cycles before): the negative
// sequence for an unbalanced fault, the positive sequence for a balanced one (phase code 14 or
// 15). With the source behind the relay a forward fault gives dU = -Zs dI, a reverse one
// dU = +(Z line + Z far) dI: the sign of Re(dU conj(dI) e^{-j theta1}), theta1 the line's
// positive-sequence angle, tells them apart. Unknown where the superimposed current is too small
// to tell (below a twentieth of the rated current) or the segment holds no pre-fault cycles.
FaultDirection DirectionAtRelay(SegmentWork& work, const LineModel& line, int32_t faultType, int32_t start);

// Where a located fault lies against a line of length L.
enum class FaultSide { kOnLine, kBeyondFarBus, kBehindRelay };

// The side from the direction at the relay and the computed distance D before any folding onto
// the line: behind the relay when D lies more than the margin behind the station, or when the
// fault is reverse and D lies near the station (within the margin and a tenth of the line: a
// reverse fault's loop reactance is negative, about zero for one at the station's own bus);
// beyond the far bus when D lies more than the margin past the line's end; otherwise on the
// line. The margin is 0.1 km plus 0.3 % of the line, about the location's accuracy on bolted
// faults.
FaultSide SideOf(FaultDirection direction, float D, float L);

}  // namespace velkorn::lineanalysis
