// Fault analysis of units whose phase currents are recorded for two phases only (railway
// feeders, kind-8 units, units with a missing phase): faults are detected on the present
// currents, classified by the unit's pair selector and located with the loop-reactance method.
#include "twophase/two_phase_analysis.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "analysis/fault_types.h"
#include "lineanalysis/fault_end.h"
#include "lineanalysis/fault_type_codes.h"
#include "lineanalysis/location_curves.h"
#include "lineanalysis/location_estimates.h"
#include "lineanalysis/location_window.h"
#include "lineanalysis/report_fragments.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "lineanalysis/unit_preparation.h"
#include "lineanalysis/unit_switches.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "twophase/pair_analyses.h"
#include "twophase/two_phase_estimates.h"

namespace velkorn::twophase {
namespace {

namespace la = velkorn::lineanalysis;

// Phase trips: the protection action is reported at the earliest changed contact, with the
// trip-phase bits of every contact that changed.
void ReportPhaseTrips(const Recording& recording, const la::UnitSwitches& switches, int32_t segment,
                      Findings& findings, AnalysisResults& results) {
    const la::UnitSwitches::PhaseTrip trip = switches.PhaseTripOf(recording, segment);
    if (trip.phases != 0)
        la::ReportEventTime(recording, findings, results, segment, trip.position, la::kSingleTrip,
                            trip.phases);
}

// The fault end (kept from before when none can be sought), the three-phase trip contact, and
// the fault end's line and event.
void ReportFaultEnd(const Recording& recording, const la::UnitSwitches& switches, int32_t segment,
                    const LineModel& line, SegmentWork& work, Findings& findings, AnalysisResults& results) {
    const SampleSegment& seg = recording.Segments[segment];
    la::DetectFaultEnd(seg, line, work, findings);
    if (const int32_t p = switches.ChangeOf(recording, la::kSwitchTripABC, segment); p != 0)
        la::ReportEventTime(recording, findings, results, segment, p, la::kThreeTrip, 0,
                            switches.slots[la::kSwitchTripABC].channel);
    const int64_t endSample =
        static_cast<int64_t>(seg.First) + std::clamp(findings.FaultEnd, 0, std::max(seg.Count - 1, 0));
    la::ReportFaultEndLine(recording, findings, results, report_text::kPairFaultEndLine, segment, endSample);
    la::ReportEventTime(recording, findings, results, segment, findings.FaultEnd, la::kBreakerTrip, 0);
}

// Method C on the fault in hand; a fault it does not locate keeps the distance before it. With
// the curves kept, its curve goes into the log. Its distance as found, or none.
std::optional<float> LocateFault(const la::CurvePlace& place, const LineModel& line, const SegmentWork& work,
                                 CallOptions& options, Findings& findings, EventLog& log) {
    la::MethodCurve curve;
    const std::optional<float> d =
        LocateFaultC(work, place.source, line, findings.FaultType, findings.DisturbanceStart,
                     findings.FaultEnd, options, options.KeepLocationCurves ? &curve : nullptr);
    if (!d) return d;
    findings.FaultDistance = *d;
    if (options.KeepLocationCurves) log.LocationCurves.push_back(la::CurveOfFault("C", curve, place, *d));
    return d;
}

// The distance into the records and the report. A first fault outside the plausible range (a
// comparison with an undefined value included) moves its classified type aside and is not
// counted: false, and the walk ends.
bool RecordDistance(float L, const LineModel& line, Findings& findings, AnalysisResults& results) {
    FaultSummary& summary = results.Records.Summary;
    const float D = findings.FaultDistance;
    if (findings.FaultCount == 1) {
        if (!(D <= 1.2f * L && D >= -2.0f)) {
            summary.RepeatedFaultTypeCode = summary.FaultTypeCode;
            summary.FaultTypeCode = kFaultCodeNotClassified;
            findings.FaultCount = 0;
            return false;
        }
        summary.Distance = D;
        findings.SingleEndDistance = D;
    } else if (findings.FaultCount == 2) {
        summary.RepeatedDistance = D;
    } else if (findings.FaultCount == 3) {
        summary.ThirdFaultTypeCode = FaultTypeBitCode(findings.FaultType);
    }
    if (findings.FaultCount == 1) {
        PrintC(results.ReportFile.get(), report_text::kPairDistanceLine, static_cast<double>(D));
        PrintC(results.ReportFile.get(), report_text::kPairReactanceLine,
               static_cast<double>(D * line.SecX1));
    }
    return true;
}

// One segment: the fault it starts, its phases, trips, end, distance and RMS tables; false when
// the walk ends.
bool AnalysePairSegment(const Recording& recording, const AnalysisState& st, const MonitoredUnit& unit,
                        int32_t unitIndex, PairSelector selector, const la::UnitSwitches& switches,
                        int32_t j) {
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    AnalysisResults& results = st.results;
    const SampleSegment seg = recording.Segments[j];
    if (seg.Rate < la::kLowestAnalysedRate) return true;
    const uint16_t presence = unit.currentPresence;
    velkorn::lineanalysis::FillPresentSlots(recording, j, presence, work);
    const int32_t N = work.SamplesPerCycle;

    findings.DisturbanceStart = DetectPairDisturbanceStart(
        work, seg, findings.FaultedUnitRecord->currentPresence, st.line.RatedSecondaryCurrent);
    if (findings.DisturbanceStart == 0) return true;
    if (findings.FaultSegment == -1) findings.FaultSegment = j;
    ++findings.FaultCount;

    // RMS and impedance series of the voltages and of the present currents.
    FillPairRmsSeries(work, work.SegmentLength, N, presence);
    results.Records.Summary.RepeatedFault = 0;
    la::ReportEventTime(recording, findings, results, j, findings.DisturbanceStart, la::kFaultStart, 0);

    findings.FaultType = kFaultTypeNone;
    findings.FaultType = SelectPairPhases(selector, work, seg, findings.DisturbanceStart,
                                          static_cast<uint16_t>(unit.missingPhaseMask), unit.ctSecondary);
    if (findings.FaultType == kFaultTypeNone) {
        PrintC(st.Report(), report_text::kPairNoPhaseResult, findings.FaultCount);
        return true;
    }
    if (findings.FaultCount <= 1) {
        la::ReportFaultPhases(findings, results);
    } else {
        la::ReportRepeatedFaultPhases(findings, results);
    }
    if (findings.FaultCount >= 2) {
        if (const int32_t p = switches.ChangeOf(recording, la::kSwitchReclose, j); p != 0)
            la::ReportEventTime(recording, findings, results, j, p, la::kReclosure, 0,
                                switches.slots[la::kSwitchReclose].channel);
    }
    ReportPhaseTrips(recording, switches, j, findings, results);
    ReportFaultEnd(recording, switches, j, st.line, work, findings, results);

    const la::CurvePlace place =
        la::CurvePlaceOf(la::FaultWindowOf(recording, j, findings), findings.FaultCount, unitIndex, j);
    const std::optional<float> located =
        LocateFault(place, st.line, work, st.options, findings, results.Events);
    if (findings.FaultCount == 1)
        EstimateTwoPhaseLocations(recording, j, unit, st.line, work.BoundChannels.data(), located, findings);
    if (!RecordDistance(unit.lengthKm, st.line, findings, results)) return false;
    if (findings.FaultCount == 1 && (st.options.Flags & kFlagEstimatesReport))
        la::ReportLocationEstimates(findings.Estimates, st.Report());
    la::ReportCycleValues(work, st.line, findings, results);
    PrintC(st.Report(), "%s\r\n", std::string(76, '=').c_str());
    return true;
}

}  // namespace

int32_t AnalyseTwoPhaseUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex,
                            PairSelector selector) {
    st.findings.FaultSegment = -1;
    st.findings.TwoPhaseUnitAnalysed = true;
    st.findings.FaultCount = 0;
    std::memset(&st.Summary(), 0, sizeof(FaultSummary));

    const MonitoredUnit* unit = la::PrepareUnitAnalysis(in, st, unitIndex);
    if (!unit) return 1;
    const la::UnitSwitches switches = la::ResolveUnitSwitches(in.recording, in.config, unitIndex);
    for (int32_t j = 0; j < in.recording.SegmentCount; ++j)
        if (!AnalysePairSegment(in.recording, st, *unit, unitIndex, selector, switches, j)) break;

    if (st.findings.FaultCount == 0) PrintC(st.Report(), "%s", report_text::kPairNoFaultOrOutside);
    return 0;
}

}  // namespace velkorn::twophase
