// Segment-wise fault analysis of a line unit: per segment the fault start, the faulted phases,
// the protection, breaker and reclosing events of the unit's switch channels, the fault end,
// the distance and secondary reactance and the RMS tables; the results go to the report, the
// summary record and the brief record.
#include "lineanalysis/line_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "analysis/fault_types.h"
#include "comtrade/trigger_time.h"
#include "lineanalysis/cycle_values.h"
#include "lineanalysis/distance_range.h"
#include "lineanalysis/disturbance_screen.h"
#include "lineanalysis/disturbance_start.h"
#include "lineanalysis/fault_direction.h"
#include "lineanalysis/fault_end.h"
#include "lineanalysis/fault_evolution.h"
#include "lineanalysis/fault_type_codes.h"
#include "lineanalysis/fault_type_names.h"
#include "lineanalysis/location_combination.h"
#include "lineanalysis/location_curves.h"
#include "lineanalysis/location_estimates.h"
#include "lineanalysis/phase_selection.h"
#include "lineanalysis/report_fragments.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "lineanalysis/unit_preparation.h"
#include "lineanalysis/unit_switches.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/phasor_rms.h"

namespace velkorn::lineanalysis {
namespace {

using velkorn::analysis::SendProgress;

// What the walk over the segments carries from one segment to the next: the load state one
// cycle clear of the first fault, and whether the fault analysed last was still on at the end
// of its segment (its end not seen there).
struct FaultWalk {
    float disturbanceStep = 0.0f;
    LineState loadState;
    bool loadStateKnown = false;
    bool faultStillOn = false;
};

// How the analysis of one segment ends.
enum class SegmentOutcome {
    kNext,          // on to the next segment
    kWalkEnded,     // the fault lies on another object: no further segment is analysed
    kNotLocatable,  // the unit has no line length: the unit's analysis ends with status 1
};

// The share of the progress range 10 .. 90 that a segment's steps report.
uint32_t SegmentProgress(int32_t segment, int32_t segmentCount) {
    const float share = 80.0f / static_cast<float>(segmentCount);
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(segment + 1) * share) + 10);
}

// Time header: the absolute time of relative time 0, from which every time of the report
// counts; the brief record keeps it in whole milliseconds.
void ReportTimeZero(const Recording& recording, AnalysisResults& results) {
    const velkorn::comtrade::PreciseTime zero = velkorn::comtrade::TimeOfRelativeZero(recording);
    const RecordTime& t = zero.time;
    PrintC(results.ReportFile.get(), report_text::kTimeZeroLine, t.year, t.month, t.day, t.hour, t.minute,
           t.second, t.millisecond + zero.microsecond * 0.001);
    std::memcpy(&results.Records.Brief.StartTime, &t, sizeof(RecordTime));
}

// A reclosure: the reclose command contact leaving its reference state. Each one reported sets
// the brief record's reclosure flag and time; the report line stores the delay from the breaker
// trip.
void ReportReclosure(const Recording& recording, const UnitSwitches& switches, int32_t segment, int32_t p,
                     Findings& findings, AnalysisResults& results) {
    results.Records.Brief.CHZ = 1;
    results.Records.Brief.CHZTime =
        SampleTimeMs(recording, static_cast<int64_t>(recording.Segments[segment].First) + p);
    ReportEventTime(recording, findings, results, segment, p, kReclosure, 0,
                    switches.slots[kSwitchReclose].channel);
}

// Every reclosure of the segment from position `from` on.
// Every reclosure of the segment from position `from` on, before `until` when it is not 0 (a later
// fault of the segment, whose own reclosure it is); the last one's position, or 0.
int32_t ReportReclosuresFrom(const Recording& recording, const UnitSwitches& switches, int32_t segment,
                             int32_t from, Findings& findings, AnalysisResults& results, int32_t until = 0) {
    int32_t last = 0;
    for (int32_t p = switches.DepartureOf(recording, kSwitchReclose, segment, from);
         p != 0 && (until == 0 || p < until);
         p = switches.DepartureOf(recording, kSwitchReclose, segment, p + 1)) {
        ReportReclosure(recording, switches, segment, p, findings, results);
        last = p;
    }
    return last;
}

// The reclosure that precedes a later fault in its segment; its position, or 0.
int32_t ReportReclosureOfRepeatedFault(const Recording& recording, const UnitSwitches& switches,
                                       int32_t segment, Findings& findings, AnalysisResults& results) {
    const int32_t p = switches.DepartureOf(recording, kSwitchReclose, segment, 0);
    if (p != 0) ReportReclosure(recording, switches, segment, p, findings, results);
    return p;
}

// The start of the fault the segment adds, or 0. After the first fault, a disturbance is a new
// fault only when the line does not carry the fault still on from the previous segment and is
// not merely re-energised: both are judged one cycle after the disturbance, and the search goes
// on from there. Writes whether the fault is still on into the walk.
int32_t FindNewFaultStart(const SampleSegment& seg, const LineModel& line, SegmentWork& work,
                          const Findings& findings, FaultWalk& walk) {
    const int32_t N = work.SamplesPerCycle;
    bool continuing = walk.faultStillOn && walk.loadStateKnown &&
                      CarriesFaultCurrent(ReadLineState(work, 0), walk.loadState, walk.disturbanceStep);
    int32_t found = DetectDisturbanceStart(work, seg.Count, line.RatedSecondaryCurrent, 0);
    while (found != 0 && findings.FaultCount >= 1 && walk.loadStateKnown) {
        const int32_t after = found + N;
        const bool settled = static_cast<int64_t>(after) + N + 1 <= work.SegmentLength;
        const LineState state = ReadLineState(work, after);
        if (continuing) {
            if (!settled) {
                found = 0;
                break;
            }
            continuing = CarriesFaultCurrent(state, walk.loadState, walk.disturbanceStep);
        } else if (!settled || !IsHealthyLoad(state, walk.loadState, walk.disturbanceStep)) {
            break;
        }
        found = DetectDisturbanceStart(work, seg.Count, line.RatedSecondaryCurrent, after);
    }
    walk.faultStillOn = continuing;
    return found;
}

// Where a fault's contacts are looked for in its segment: from `from` (0: the segment's first
// fault, from the segment's start) up to `until`, a later fault's start (0: the segment's end).
struct ContactSpan {
    int32_t from = 0;
    int32_t until = 0;
    bool Holds(int32_t p) const { return p != 0 && (until == 0 || p < until); }
};

// A later fault of the segment in hand, after the one that ended at `end`: the first disturbance
// from two cycles after the end on (the interruption itself left behind) that leaves the line,
// one cycle after it, carrying fault current or with a bus voltage sunk below its load state (a
// reclosure onto the fault); a reclosure that puts the line back under its load is none. 0 for
// none, or without a load state to judge by.
int32_t FindLaterFaultStart(const SampleSegment& seg, const LineModel& line, SegmentWork& work,
                            const FaultWalk& walk, int32_t end) {
    const int32_t N = work.SamplesPerCycle;
    if (!walk.loadStateKnown || N < 1) return 0;
    int32_t found = DetectDisturbanceStart(work, seg.Count, line.RatedSecondaryCurrent, end + 2 * N);
    while (found != 0) {
        const int32_t after = found + N;
        if (static_cast<int64_t>(after) + N + 1 > work.SegmentLength) return 0;
        if (!IsHealthyLoad(ReadLineState(work, after), walk.loadState, walk.disturbanceStep)) return found;
        found = DetectDisturbanceStart(work, seg.Count, line.RatedSecondaryCurrent, after);
    }
    return 0;
}

// Bus voltages absent (below 0.1 V) over the cycle after the start.
bool BusVoltagesAbsent(SegmentWork& work, int32_t s) {
    const int32_t N = work.SamplesPerCycle;
    if (work.SegmentLength - s <= N + 1) return false;
    double mean[3] = {0.0, 0.0, 0.0};
    PhasorView u[3];
    for (int q = 0; q < 3; ++q)
        u[q] = ReadPhasors(work, kUa + q, PhasorPosition(work, static_cast<int64_t>(s) + 1),
                           PhasorPosition(work, static_cast<int64_t>(s) + N));
    for (int32_t j = 0; j < N; ++j) {
        const int32_t p = PhasorPosition(work, static_cast<int64_t>(s) + 1 + j);
        for (int q = 0; q < 3; ++q) mean[q] += velkorn::signal::PhasorRms(u[q].re, u[q].im, p);
    }
    for (double& m : mean) m /= N;
    return mean[0] < 0.1 && mean[1] < 0.1 && mean[2] < 0.1;
}

// A segment without a fault of this line at s: the bus voltages absent over the cycle after the
// start, and either absent before it too (no voltage recorded) or the phase currents a cycle
// after the start no larger than two cycles before it (by the disturbance step). A bolted fault
// at the bus collapses the voltages that were there, but its currents rise.
bool DeadAtStart(SegmentWork& work, int32_t s, float step) {
    if (!BusVoltagesAbsent(work, s)) return false;
    const int32_t N = work.SamplesPerCycle;
    if (s < 2 * N) return true;
    const LineState before = ReadLineState(work, s - 2 * N);
    const bool voltageBefore =
        before.voltage[0] >= 0.1f || before.voltage[1] >= 0.1f || before.voltage[2] >= 0.1f;
    return !voltageBefore ||
           !CarriesFaultCurrent(ReadLineState(work, static_cast<int64_t>(s) + N), before, step);
}

// Counts the fault that starts at s in the segment; the first one's start goes to the findings
// and the brief record, and the load state two cycles before it to the walk. Until its end is
// seen, the fault is still on.
void CountFault(int32_t segment, int32_t s, SegmentWork& work, Findings& findings, AnalysisResults& results,
                FaultWalk& walk) {
    const int32_t N = work.SamplesPerCycle;
    if (findings.FaultSegment == -1) findings.FaultSegment = segment;
    ++findings.FaultCount;
    if (findings.FaultCount == 1) {
        findings.FirstFaultStart = s;
        results.Records.Brief.FaultSample = s;
        if (s >= 2 * N) {
            walk.loadState = ReadLineState(work, s - 2 * N);
            walk.loadStateKnown = true;
        }
    }
    walk.faultStillOn = true;
}

// The fault start's event line.
void ReportFaultStart(const Recording& recording, int32_t segment, int32_t s, Findings& findings,
                      AnalysisResults& results) {
    results.Records.Summary.RepeatedFault = 0;
    ReportEventTime(recording, findings, results, segment, s, kFaultStart, 0);
}

// The faulted phases half a cycle after the start, reported as the first fault's or a later
// one's; false (with its report line) when the selection finds none.
bool ClassifyFaultPhases(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex, int32_t segment,
                         int32_t s) {
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    const int32_t N = work.SamplesPerCycle;
    findings.FaultType = kFaultTypeNone;
    SelectAndTraceFaultPhases(in.recording, in.config, in.paths.CfgPath, unitIndex, segment, s + N / 2, work,
                              findings);
    if (findings.FaultType == kFaultTypeNone) {
        PrintC(st.Report(), report_text::kSegmentNoPhases, segment + 1);
        return false;
    }
    if (findings.FaultCount == 1) {
        ReportFaultPhases(findings, st.results);
        findings.FirstFaultPhases = findings.FaultType;
    } else {
        ReportRepeatedFaultPhases(findings, st.results);
    }
    return true;
}

// Phase-trip contacts: the protection action is reported at the earliest change.
void ReportPhaseTrips(const Recording& recording, const UnitSwitches& switches, int32_t segment,
                      ContactSpan span, Findings& findings, AnalysisResults& results) {
    const UnitSwitches::PhaseTrip trip = switches.PhaseTripOf(recording, segment, span.from);
    if (trip.phases == 0 || !span.Holds(trip.position)) return;
    results.Records.Brief.DIG = 1;
    ReportEventTime(recording, findings, results, segment, trip.position, kSingleTrip, trip.phases);
}

// The three-phase trip contact and the breaker position contacts (each with its trip-phase code).
void ReportThreePhaseTripAndBreakers(const Recording& recording, const UnitSwitches& switches,
                                     int32_t segment, ContactSpan span, Findings& findings,
                                     AnalysisResults& results) {
    if (const int32_t p = switches.ChangeFrom(recording, kSwitchTripABC, segment, span.from); span.Holds(p)) {
        results.Records.Brief.DIG = 1;
        ReportEventTime(recording, findings, results, segment, p, kThreeTrip, 0,
                        switches.slots[kSwitchTripABC].channel);
    }
    struct BreakerContact {
        int slot;
        int32_t tripPhaseCode;
    };
    static const BreakerContact kBreakers[6] = {{kSwitchBreaker43, 9}, {kSwitchBreaker42, 9},
                                                {kSwitchBreaker45, 6}, {kSwitchBreaker44, 6},
                                                {kSwitchBreaker47, 7}, {kSwitchBreaker46, 7}};
    for (const BreakerContact& b : kBreakers) {
        const int32_t p = switches.ChangeFrom(recording, b.slot, segment, span.from);
        if (!span.Holds(p)) continue;
        results.Records.Brief.Breaker = 1;
        ReportEventTime(recording, findings, results, segment, p, kBreakerTrip, b.tripPhaseCode,
                        switches.slots[b.slot].channel);
    }
}

// The phases the trip contacts of a fault show tripped (A 8, B 4, C 2): all three when the
// three-pole trip contact moved in its span, else the phase-trip contacts that moved; 0 for none.
int32_t ContactTripPhases(const Recording& recording, const UnitSwitches& switches, int32_t segment,
                          ContactSpan span) {
    if (span.Holds(switches.ChangeFrom(recording, kSwitchTripABC, segment, span.from)))
        return kPhaseBitA | kPhaseBitB | kPhaseBitC;
    const UnitSwitches::PhaseTrip trip = switches.PhaseTripOf(recording, segment, span.from);
    return span.Holds(trip.position) ? trip.phases : 0;
}

// The fault end's line and event (the first fault's duration into the brief record), then the
// reclosures after this fault's trip within its own segment. A repeated fault whose breaker
// contacts gave no trip phases takes them from its trip contacts (tripPhases) at the breaker trip.
int32_t ReportFaultEnd(const Recording& recording, const UnitSwitches& switches, int32_t segment,
                       bool endFound, bool selfCleared, int32_t reclosedAt, int32_t nextFault,
                       int32_t tripPhases, Findings& findings, AnalysisResults& results) {
    const SampleSegment& seg = recording.Segments[segment];
    if (findings.FaultCount == 1) {
        findings.FirstFaultEnd = findings.FaultEnd;
        results.Records.Brief.Duration = static_cast<double>(static_cast<int64_t>(
            (static_cast<int64_t>(findings.FaultEnd) - findings.DisturbanceStart) * 1000 / seg.Rate));
    }
    const int64_t endSample =
        static_cast<int64_t>(seg.First) + std::clamp(findings.FaultEnd, 0, std::max(seg.Count - 1, 0));
    ReportFaultEndLine(recording, findings, results, report_text::kFaultEndLine, segment, endSample);
    // The breaker tripped at the end only where the line's current stopped there.
    if (!selfCleared) {
        const bool fromContacts = findings.FaultCount >= 2 && results.Records.Summary.RepeatedTripPhases == 0;
        ReportEventTime(recording, findings, results, segment, findings.FaultEnd, kBreakerTrip,
                        fromContacts ? tripPhases : 0);
    }
    if (!endFound) return 0;
    return ReportReclosuresFrom(recording, switches, segment, std::max(findings.FaultEnd, reclosedAt) + 1,
                                findings, results, nextFault);
}

// Where the located distance lies against the line.
struct RangeJudgement {
    float distance = 0.0f;  // as reported: brought onto the line when judged on it
    FaultSide side = FaultSide::kOnLine;
    bool outside = false;  // judged off the line: range "OutSide", the computed distance
    bool inRange = false;
    bool farOutside = false;  // on another object: the walk ends
};

// The first and second faults' side of the line, from the direction at the relay and the
// computed distance: one judged on the line is brought onto it; one judged off it keeps its
// computed distance and goes out with the range "OutSide"; an implausible one (beyond one and a
// half lines or more than 10 km behind) also clears the fault's type code, and one far outside
// ends the walk with no fault counted.
RangeJudgement JudgeRange(float L, FaultDirection direction, Findings& findings, AnalysisResults& results) {
    RangeJudgement judged;
    judged.distance = findings.FaultDistance;
    if (findings.FaultCount != 1 && findings.FaultCount != 2) return judged;
    FaultSummary& summary = results.Records.Summary;
    judged.side = SideOf(direction, judged.distance, L);
    if (judged.side == FaultSide::kOnLine) {
        judged.inRange = true;
        judged.distance = PullIntoLine(judged.distance, L);
        findings.FaultDistance = judged.distance;
        return judged;
    }
    judged.outside = true;
    if (!DistanceOutsideLine(judged.distance, L)) return judged;
    if (findings.FaultCount == 1) {
        summary.FaultTypeCode = kFaultCodeNone;
    } else {
        summary.RepeatedFault = 0;
        summary.RepeatedFaultTypeCode = kFaultCodeNone;
    }
    if (DistanceFarOutside(judged.distance, L)) {
        BriefReportRecord& brief = results.Records.Brief;
        std::memset(brief.Range, 0, sizeof(brief.Range));
        std::memcpy(brief.Range, "OutSide", 7);
        findings.FaultCount = 0;
        judged.farOutside = true;
    }
    return judged;
}

// The distance into the records and the report: the first fault's into the summary and the brief
// record (with its fault values), a second fault's into the summary, a third one's type code.
void RecordDistance(const RangeJudgement& judged, const LineModel& line, Findings& findings,
                    AnalysisResults& results) {
    FaultSummary& summary = results.Records.Summary;
    BriefReportRecord& brief = results.Records.Brief;
    const float D = judged.distance;
    if (findings.FaultCount == 1) {
        if (judged.inRange) findings.SingleEndDistance = D;
        summary.Distance = D;
        brief.Position = D;
        std::memset(brief.Range, 0, sizeof(brief.Range));
        if (judged.outside)
            std::memcpy(brief.Range, "OutSide", 7);
        else
            std::memcpy(brief.Range, "InSide", 6);
        brief.FaultI = findings.FaultCurrent;
        brief.FaultU = findings.FaultVoltage;
    } else if (findings.FaultCount == 2) {
        summary.RepeatedDistance = D;
    } else if (findings.FaultCount == 3) {
        summary.ThirdFaultTypeCode = FaultTypeBitCode(findings.FaultType);
    }

    std::FILE* f = results.ReportFile.get();
    if (findings.FaultCount == 1 && judged.outside) {
        PrintC(f, report_text::kDistanceOutsideLine, static_cast<double>(D),
               static_cast<double>(line.LineLengthKm));
    } else if (findings.FaultCount == 1) {
        PrintC(f, report_text::kDistanceLine, static_cast<double>(D));
        PrintC(f, report_text::kReactanceLine, static_cast<double>(line.SecX1 * D));
    } else {
        PrintC(f, report_text::kRepeatedDistanceLine, findings.FaultCount, static_cast<double>(D));
        PrintC(f, report_text::kRepeatedReactanceLine, findings.FaultCount,
               static_cast<double>(line.SecX1 * D));
    }
    if (judged.side == FaultSide::kBeyondFarBus) {
        std::fputs(report_text::kFaultBeyondFarBus, f);
        results.Events.FaultSide = VELKORN_SIDE_BEYOND_FAR_BUS;
    }
    if (judged.side == FaultSide::kBehindRelay) {
        std::fputs(report_text::kFaultBehindRelay, f);
        results.Events.FaultSide = VELKORN_SIDE_BEHIND_RELAY;
    }
}

// A recording that begins inside the fault, interrupted at s: the fault counted from the first
// sample, said to have begun before it, its contacts' trips and breakers and its end at s; no
// phases or distance without a pre-fault cycle.
void ReportFaultBeforeRecording(const Recording& recording, const UnitSwitches& switches, int32_t segment,
                                int32_t s, SegmentWork& work, Findings& findings, AnalysisResults& results,
                                FaultWalk& walk) {
    const SampleSegment& seg = recording.Segments[segment];
    CountFault(segment, 0, work, findings, results, walk);
    findings.DisturbanceStart = 0;
    ReportFaultStart(recording, segment, 0, findings, results);
    PrintC(results.ReportFile.get(), report_text::kFaultBeforeRecording, segment + 1);
    const ContactSpan span{0, 0};
    ReportPhaseTrips(recording, switches, segment, span, findings, results);
    ReportThreePhaseTripAndBreakers(recording, switches, segment, span, findings, results);
    findings.FaultEnd = s;
    findings.FirstFaultEnd = s;
    if (seg.Rate > 0)
        results.Records.Brief.Duration = static_cast<double>(static_cast<int64_t>(s) * 1000 / seg.Rate);
    const int64_t endSample = static_cast<int64_t>(seg.First) + std::clamp(s, 0, std::max(seg.Count - 1, 0));
    ReportFaultEndLine(recording, findings, results, report_text::kFaultEndLine, segment, endSample);
    ReportEventTime(recording, findings, results, segment, s, kBreakerTrip, 0);
    walk.faultStillOn = false;
}

// A fault that cleared by itself too soon for its phases and distance: its start, its contacts'
// trips and breakers, its end (no breaker tripped it) and why nothing more is said.
void ReportTooShortFault(const Recording& recording, const UnitSwitches& switches, int32_t segment, int32_t s,
                         int32_t cleared, Findings& findings, AnalysisResults& results) {
    const SampleSegment& seg = recording.Segments[segment];
    findings.FaultEnd = cleared;
    const double ms = seg.Rate > 0 ? (static_cast<double>(cleared) - s) * 1000.0 / seg.Rate : 0.0;
    PrintC(results.ReportFile.get(), report_text::kFaultTooShort, segment + 1, ms);
    const ContactSpan span{0, 0};
    ReportPhaseTrips(recording, switches, segment, span, findings, results);
    ReportThreePhaseTripAndBreakers(recording, switches, segment, span, findings, results);
    if (findings.FaultCount == 1 && seg.Rate > 0) {
        findings.FirstFaultEnd = cleared;
        results.Records.Brief.Duration = static_cast<double>(static_cast<int64_t>(
            (static_cast<int64_t>(cleared) - findings.DisturbanceStart) * 1000 / seg.Rate));
    }
    const int64_t endSample =
        static_cast<int64_t>(seg.First) + std::clamp(cleared, 0, std::max(seg.Count - 1, 0));
    ReportFaultEndLine(recording, findings, results, report_text::kFaultEndLine, segment, endSample);
}

// A fault whose loop this end feeds too little current into to be located: no distance in the
// records (0 km, no range) and the reason in the report.
void RecordNoLocation(const Findings& findings, AnalysisResults& results) {
    if (findings.FaultCount == 1) {
        BriefReportRecord& brief = results.Records.Brief;
        results.Records.Summary.Distance = 0.0;
        brief.Position = 0.0;
        std::memset(brief.Range, 0, sizeof(brief.Range));
    } else if (findings.FaultCount == 2) {
        results.Records.Summary.RepeatedDistance = 0.0;
    }
    if (findings.FaultCount == 1 || findings.FaultCount == 2) {
        std::fputs(report_text::kDistanceNotLocated, results.ReportFile.get());
        results.Events.NotLocated = 1;
    }
}

// The two ground loops' distances of a two-phase-to-ground fault they disagree on, and the
// possible cross-country fault.
void ReportGroundLoops(const GroundLoopDistances& loops, AnalysisResults& results) {
    static const int32_t kGroundFault[4] = {0, kFaultTypeAN, kFaultTypeBN, kFaultTypeCN};
    const auto name = [](int32_t phase) {
        return FaultTypeName(kGroundFault[phase >= 1 && phase <= 3 ? phase : 0]);
    };
    std::FILE* f = results.ReportFile.get();
    PrintC(f, report_text::kGroundLoopDistancesLine, name(loops.phase[0]),
           static_cast<double>(loops.distance[0]), name(loops.phase[1]),
           static_cast<double>(loops.distance[1]));
    std::fputs(report_text::kPossibleCrossCountry, f);
    EventLog& log = results.Events;
    if (log.CrossCountryLoop[0] == 0)
        for (int k = 0; k < 2; ++k) {
            log.CrossCountryLoop[k] =
                kGroundFault[loops.phase[k] >= 1 && loops.phase[k] <= 3 ? loops.phase[k] : 0];
            log.CrossCountryKm[k] = static_cast<double>(loops.distance[k]);
        }
}

// An evolving fault's first and later types and the time of the evolution.
void ReportEvolution(const Recording& recording, int32_t segment, int32_t s, const FaultEvolution& evolution,
                     AnalysisResults& results) {
    const SampleSegment& seg = recording.Segments[segment];
    const float at = SampleTimeMs(recording, static_cast<int64_t>(seg.First) + evolution.position);
    const float start = SampleTimeMs(recording, static_cast<int64_t>(seg.First) + s);
    PrintC(results.ReportFile.get(), report_text::kFaultEvolutionLine, FaultTypeName(evolution.firstType),
           FaultTypeName(evolution.laterType), static_cast<double>(at), static_cast<double>(at - start),
           FaultTypeName(evolution.firstType));
    EventLog& log = results.Events;
    if (log.EvolutionFirstType == 0) {
        log.EvolutionFirstType = evolution.firstType;
        log.EvolutionLaterType = evolution.laterType;
        log.EvolutionMs = static_cast<double>(at);
        log.EvolutionAfterStartMs = static_cast<double>(at - start);
    }
}

// The RMS tables around the fault, from the RMS values read at the positions they show.
void ReportCycleTables(SegmentWork& work, const LineModel& line, const Findings& findings,
                       AnalysisResults& results) {
    const CyclePositions shown =
        CyclePositionsOf(work.SamplesPerCycle, findings.DisturbanceStart, findings.FaultCount <= 1);
    for (int k = 0; k < shown.count; ++k) ReadRmsAt(work, PhasorPosition(work, shown.position[k]));
    ReportCycleValues(work, line, findings, results);
}

// One segment of the walk: the new fault it adds, its phases, its trip, breaker and reclosing
// events, its end, its distance and its RMS tables.
SegmentOutcome AnalyseLineSegment(const AnalysisInput& in, const AnalysisState& st, const MonitoredUnit& unit,
                                  int32_t unitIndex, const UnitSwitches& switches, int32_t i,
                                  FaultWalk& walk) {
    const Recording& recording = in.recording;
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    AnalysisResults& results = st.results;
    std::FILE* f = st.Report();

    const SampleSegment seg = recording.Segments[i];
    const float firstMs = SampleTimeMs(recording, seg.First), lastMs = SampleTimeMs(recording, seg.Last);
    if (seg.Rate < kLowestAnalysedRate) {
        PrintC(f, report_text::kSegmentBelow600Hz, i + 1, firstMs, lastMs, seg.Rate);
        return SegmentOutcome::kNext;
    }
    const uint32_t progress = SegmentProgress(i, recording.SegmentCount);
    SendProgress(st.options, progress, 1);

    FillAnalysedSegment(recording, i, work);
    int32_t s = FindNewFaultStart(seg, st.line, work, findings, walk);
    findings.DisturbanceStart = s;
    if (s == 0) {
        PrintC(f, report_text::kSegmentNoFault, i + 1, firstMs, lastMs);
        if (findings.FaultCount >= 1) ReportReclosuresFrom(recording, switches, i, 0, findings, results);
        return SegmentOutcome::kNext;
    }
    if (DeadAtStart(work, s, walk.disturbanceStep)) return SegmentOutcome::kNext;
    PrintC(f, report_text::kSegmentFault, i + 1, firstMs, lastMs);
    if (findings.FaultCount == 0 && i == 0 && BeganInsideFault(work, s, walk.disturbanceStep)) {
        ReportFaultBeforeRecording(recording, switches, i, s, work, findings, results, walk);
        return SegmentOutcome::kNext;
    }

    // The segment's faults one after another: a reclosure onto the fault starts a later one.
    int32_t from = 0;        // where the contacts of this fault are looked for
    int32_t reclosedAt = 0;  // the reclosure before a later fault of the segment
    for (;;) {
        CountFault(i, s, work, findings, results, walk);
        if (from == 0 && findings.FaultCount >= 2)
            reclosedAt = ReportReclosureOfRepeatedFault(recording, switches, i, findings, results);
        ReportFaultStart(recording, i, s, findings, results);
        // A fault that clears by itself within three cycles while the line stays under its load
        // ends there; within one and a half its phases and distance cannot be told.
        const int32_t N = work.SamplesPerCycle;
        const int32_t cleared =
            walk.loadStateKnown ? FindSelfClearing(work, s, walk.loadState, walk.disturbanceStep, 3 * N) : 0;
        if (cleared != 0 && static_cast<int64_t>(cleared) < static_cast<int64_t>(s) + (5 * N) / 4) {
            ReportTooShortFault(recording, switches, i, s, cleared, findings, results);
            walk.faultStillOn = false;
            return SegmentOutcome::kNext;
        }
        // Without the faulted phases the fault is not located, but its trips, breakers and
        // reclosure are the contacts' and are reported all the same.
        const bool phasesFound = ClassifyFaultPhases(in, st, unitIndex, i, s);
        bool endFound = phasesFound && DetectFaultEnd(seg, st.line, work, findings) &&
                        findings.FaultEnd < work.SegmentLength - 1;
        if (phasesFound && cleared != 0 && (!endFound || findings.FaultEnd > cleared + N / 2)) {
            findings.FaultEnd = cleared;
            endFound = true;
        }
        // A fault that took further phases after its inception (looked for over at least three
        // cycles: an end found on the selected type may lie inside the first type) ends where its
        // later type ends, and is located as its first type.
        const FaultEvolution evolution =
            phasesFound && cleared == 0
                ? FindFaultEvolution(
                      work, s,
                      static_cast<int32_t>(std::min<int64_t>(
                          std::max<int64_t>(findings.FaultEnd, static_cast<int64_t>(s) + 3 * N),
                          work.SegmentLength - 1)),
                      unit, walk.disturbanceStep)
                : FaultEvolution{};
        if (evolution.found) {
            ReportEvolution(recording, i, s, evolution, results);
            endFound =
                DetectFaultEnd(seg, st.line, work, findings, evolution.position, evolution.laterType) &&
                findings.FaultEnd < work.SegmentLength - 1;
        }
        walk.faultStillOn = !endFound;
        // A reclosure onto the fault after its end starts the next one: its contacts are its own.
        const int32_t next = endFound && findings.FaultCount < 3
                                 ? FindLaterFaultStart(seg, st.line, work, walk, findings.FaultEnd)
                                 : 0;
        const ContactSpan span{from, next};
        ReportPhaseTrips(recording, switches, i, span, findings, results);
        ReportThreePhaseTripAndBreakers(recording, switches, i, span, findings, results);
        if (!phasesFound) {
            ReportReclosuresFrom(recording, switches, i, s, findings, results);
            return SegmentOutcome::kNext;
        }
        const int32_t reclosed =
            ReportFaultEnd(recording, switches, i, endFound, cleared != 0, reclosedAt, next,
                           ContactTripPhases(recording, switches, i, span), findings, results);

        st.line.LineLengthKm = unit.lengthKm;
        if (!(st.line.LineLengthKm > 0.0f)) return SegmentOutcome::kNotLocatable;
        // Distance by the chosen methods, each corrected for the line charging current when the
        // unit asks for it; two non-zero results are averaged.
        SendProgress(st.options, progress, 5);
        // An evolving fault is located, and its direction judged, on its first type up to the
        // evolution: after it the loops carry the later type's currents.
        const int32_t laterType = findings.FaultType, faultEnd = findings.FaultEnd;
        if (evolution.found) {
            findings.FaultType = evolution.firstType;
            findings.FaultEnd = evolution.position;
        }
        const ChosenLocation chosen =
            LocateWithChosenMethods(recording, i, unit, st.line, work, st.options, findings);
        if (st.options.KeepLocationCurves)
            KeepMethodCurves(
                chosen,
                CurvePlaceOf(FaultWindowOf(recording, i, findings), findings.FaultCount, unitIndex, i),
                results.Events);
        const FaultDirection direction =
            findings.NotLocated ? FaultDirection{} : DirectionAtRelay(work, st.line, findings.FaultType, s);
        const std::optional<GroundLoopDistances> groundLoops =
            findings.NotLocated ? std::nullopt
                                : LocateGroundLoops(recording, i, unit, st.line, work, st.options, findings);
        if (findings.FaultCount == 1)
            EstimateLocations(recording, i, unit, st.line, work.BoundChannels.data(),
                              st.options.FlagBit10 != 0, st.options.FlagBit1 != 0, findings);
        findings.FaultType = laterType;
        findings.FaultEnd = faultEnd;
        if (findings.NotLocated) {
            RecordNoLocation(findings, results);
        } else {
            const RangeJudgement judged = JudgeRange(st.line.LineLengthKm, direction, findings, results);
            if (judged.farOutside) return SegmentOutcome::kWalkEnded;
            RecordDistance(judged, st.line, findings, results);
            if (groundLoops && PossibleCrossCountry(*groundLoops, st.line.LineLengthKm))
                ReportGroundLoops(*groundLoops, results);
        }
        if (findings.FaultCount == 1 && (st.options.Flags & kFlagEstimatesReport))
            ReportLocationEstimates(findings.Estimates, f);

        ReportCycleTables(work, st.line, findings, results);
        SendProgress(st.options, progress, 9);
        PrintC(f, "%s\r\n", std::string(82, '=').c_str());
        if (next == 0) return SegmentOutcome::kNext;
        s = next;
        from = next;
        reclosedAt = reclosed;
        findings.DisturbanceStart = s;
    }
}

}  // namespace

int32_t AnalyseLineUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex) {
    std::memset(&st.Summary(), 0, sizeof(FaultSummary));
    st.findings.FaultCount = 0;
    st.findings.FaultSegment = -1;
    st.findings.TwoPhaseUnitAnalysed = false;
    std::memset(&st.findings.Estimates, 0, sizeof st.findings.Estimates);

    const MonitoredUnit* unit = PrepareUnitAnalysis(in, st, unitIndex);
    if (!unit) return 1;
    const UnitSwitches switches = ResolveUnitSwitches(in.recording, in.config, unitIndex);
    ReportTimeZero(in.recording, st.results);

    FaultWalk walk;
    walk.disturbanceStep = DisturbanceThreshold(st.line.RatedSecondaryCurrent);
    for (int32_t i = 0; i < in.recording.SegmentCount; ++i) {
        const SegmentOutcome outcome = AnalyseLineSegment(in, st, *unit, unitIndex, switches, i, walk);
        if (outcome == SegmentOutcome::kNotLocatable) return 1;
        if (outcome == SegmentOutcome::kWalkEnded) break;
    }

    if (st.findings.FaultCount == 0) PrintC(st.Report(), "%s", report_text::kNoFaultOrOutside);
    SendProgress(st.options, 90, 9);
    return 0;
}

}  // namespace velkorn::lineanalysis
