// Combination of the two single-ended location methods as the line analysis applies it: each
// method's distance corrected for the line's shunt capacitance, then the mean of the two when
// both gave a distance.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "config/unit_model.h"
#include "lineanalysis/fault_location.h"
#include "lineanalysis/location_quantities.h"
#include "lineanalysis/location_window.h"

namespace velkorn::lineanalysis {

// Share of the charging current the correction takes for a faulted-phase code: 0.9 for the
// phase-to-phase faults (6, 10, 12), 0.7 for the two-phase-to-ground faults (7, 11, 13), 0.5
// otherwise.
double CapacitanceFactor(int32_t faultType);

// distance - f k (c1 l1 omega^2 D^2) D / 3e6, with f = 0.8 beyond 85 % of the line length and
// 1.0 otherwise.
float CapacitanceCorrectedDistance(float distance, float lineLengthKm, double factor, float lineC1,
                                   float lineL1, double omega);

// The distance reported from the two methods' (corrected) distances: their mean when both
// ran and both are non-zero; otherwise the one stored last (method A when it ran, as it runs
// after method B), which keeps a zero from an empty window out of the mean.
float CombinedDistance(bool ranB, float dB, bool ranA, float dA);

// What the chosen methods leave in the findings: the reported distance (FaultDistance), the
// corrected distance of each method that ran (DistanceMethodB, DistanceMethodA) and the fault
// values of the last method that located (FaultVoltage, FaultCurrent).
struct ChosenLocation {
    float faultDistance = 0.0f;
    bool notLocated = false;  // every method that ran found its loop without current
    std::optional<float> distanceB, distanceA;
    std::optional<FaultValues> values;
    // With options.KeepLocationCurves, each located method's distances over the fault, corrected
    // as its distance.
    std::optional<MethodCurve> curveB, curveA;
};

// Runs the methods options choose on the fault: method B when FlagBit1 is set, then method A
// when FlagBit10 is set, each result corrected for capacitance when the line has a capacitance
// constant (LineC1 != 0) and the unit does not switch the correction off (capacitanceOff 0).
// A method that cannot locate leaves the distance before it (faultDistance for the first), which
// is then corrected as its own; one whose loop carries no current from this end is left out, and
// when every method that ran is, nothing is located (notLocated). Reads what LocateFaultA and LocateFaultB
// read, writes the caller's window back to options as they do. Sends no progress.
ChosenLocation LocateWithChosenMethods(const SegmentWork& work, const LineModel& line,
                                       const FaultWindow& fault, const MonitoredUnit& unit,
                                       float faultDistance, CallOptions& options);

// The same on the fault in hand of a segment of the recording (its start, end and type in
// findings), stored into findings: FaultDistance, the distance of each method that ran, and the
// fault values of the last method that located. Returns what the methods found (their curves
// included).
ChosenLocation LocateWithChosenMethods(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                                       const LineModel& line, const SegmentWork& work, CallOptions& options,
                                       Findings& findings);

// The phase-to-ground loops of the two-phase-to-ground fault in hand (its start, end and type in
// findings), each located on its own and corrected for capacitance as a phase-to-ground loop
// where the chosen methods correct; nothing for a fault of another loop.
std::optional<GroundLoopDistances> LocateGroundLoops(const Recording& recording, int32_t segment,
                                                     const MonitoredUnit& unit, const LineModel& line,
                                                     const SegmentWork& work, CallOptions& options,
                                                     const Findings& findings);

// A possible cross-country fault (one phase to ground on the line, the other elsewhere): the two
// located ground loops disagree on the fault point by more than a tenth of the line length, and
// one of them finds a point on the line that all three polarisations give within half a percent
// of the line length (a fault point without voltage, which no fault at a single point through
// resistance shows while its loops disagree).
bool PossibleCrossCountry(const GroundLoopDistances& loops, float lineLengthKm);

}  // namespace velkorn::lineanalysis
