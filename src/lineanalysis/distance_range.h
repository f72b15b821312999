// Plausibility of a located fault distance D on a line of length L (km).
#pragma once

namespace velkorn::lineanalysis {

// Outside the plausible range: beyond one and a half line lengths or more than 10 km behind
// the station.
bool DistanceOutsideLine(float D, float L);
// So far outside (beyond twelve line lengths or more than 20 km behind) that the fault is
// taken to lie on another object altogether.
bool DistanceFarOutside(float D, float L);
// A plausible distance brought onto the line: a small negative distance becomes |D| / L, and
// a distance of one kilometre or more beyond the far end is pulled back toward it, the
// further out the stronger.
float PullIntoLine(float D, float L);

}  // namespace velkorn::lineanalysis
