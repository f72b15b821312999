// The two-ended location estimate: the fault point where the voltage carried from the local end
// along the line matches in magnitude the one carried from the remote end (the two recordings
// need no common clock), on the negative sequence when either end saw an unbalanced fault, on
// the superimposed positive sequence when both saw a balanced one. Not gated by equal fault
// types: an end whose phase selection differs, or found none, still gives its phasors.
#pragma once

#include <optional>

#include "doubleend/double_end_location.h"
#include "lineanalysis/fault_point_equation.h"
#include "velkorn.h"

namespace velkorn::doubleend {

// The distance from the local end (km) where |V_local(x)| = |V_remote(L - x)| for the voltage
// and current of one sequence at each end (primary, into the line), within 10 % of the line
// beyond its ends; none when they never match there.
std::optional<double> MatchedMagnitudePoint(const velkorn::lineanalysis::SequenceLine& line, double lengthKm,
                                            velkorn::lineanalysis::Complex vLocal,
                                            velkorn::lineanalysis::Complex iLocal,
                                            velkorn::lineanalysis::Complex vRemote,
                                            velkorn::lineanalysis::Complex iRemote);

// The estimate of the two analysed ends' first faults, on the local end's line (distributed with
// C1 on lines longer than 150 km); none when an end kept no fault segment or no phasors.
std::optional<double> TwoEndedDistance(const AnalysedEnd& local, const AnalysedEnd& remote);

// Fills estimates with the "two-ended" estimate (count 1; its distance null when not
// determinable).
void EstimateTwoEnded(const AnalysedEnd& local, const AnalysedEnd& remote,
                      VelkornLocationEstimates& estimates);

}  // namespace velkorn::doubleend
