// The search for the faulted unit: screening of the configured units, a scored comparison of
// their current jumps (in primary amperes) over every segment of at least 600 Hz in a strict
// and a relaxed pass, or a search for a tripped switch channel; then the dispatch of the
// winner to the analysis of its kind and the switch-change list.
#include "driver/analysis_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/fault_types.h"
#include "comtrade/line_cycle.h"
#include "config/unit_lookup.h"
#include "driver/current_jump.h"
#include "driver/start_reason.h"
#include "driver/status_changes.h"
#include "driver/unit_screening.h"
#include "lineanalysis/channel_binding.h"
#include "lineanalysis/disturbance_screen.h"
#include "lineanalysis/line_analysis.h"
#include "lineanalysis/phase_selection.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "lineanalysis/unit_switches.h"
#include "platform/c_format.h"
#include "platform/gbk_field.h"
#include "platform/report_texts.h"
#include "signal/line_cycle.h"
#include "signal/phasor_rms.h"
#include "twophase/pair_analyses.h"
#include "twophase/two_phase_analysis.h"

namespace velkorn::driver {
namespace {

namespace la = velkorn::lineanalysis;

bool IsLineKind(int32_t kind) {
    return kind == kUnitLine || kind == kUnitBusConnection || kind == kUnitBypass;
}
bool IsTwoPhaseKind(int32_t kind) { return kind == kUnitRailway || kind == kUnitTwoPhase8; }
bool IsStartReasonKind(int32_t kind) { return kind == kUnitStartReason4 || kind == kUnitStartReason5; }

std::string UnitNameOf(const MonitoredUnit& unit) {
    return std::string(unit.name, strnlen(unit.name, sizeof(unit.name)));
}

// The working arrays are obtained with the report; without them no unit can be compared.
bool WorkingArraysReady(const Recording& recording, const SegmentWork& work) {
    return recording.Segments && work.BufferLength >= 1 &&
           work.SignalSamples[kUa].size() >= static_cast<size_t>(work.BufferLength);
}

// Voltage and current series of the direction check for a fault type: a phase, a loop
// (difference of two phases), or none.
struct DirectionLoop {
    int first = -1;   // phase 0..2, or -1 = reject
    int second = -1;  // subtracted phase for a loop, -1 for a single phase
};

DirectionLoop LoopOf(int32_t faultType) {
    switch (faultType) {
        case kFaultTypeAN:
        case kFaultTypeABC:
        case kFaultTypeABCN:
            return {0, -1};
        case kFaultTypeBN:
            return {1, -1};
        case kFaultTypeCN:
            return {2, -1};
        case kFaultTypeBC:
        case kFaultTypeBCN:
            return {1, 2};
        case kFaultTypeCA:
        case kFaultTypeCAN:
            return {0, 2};
        case kFaultTypeAB:
        case kFaultTypeABN:
            return {0, 1};
        default:
            return {};
    }
}

// Direction of a line fault seen from the bus: the sign of the change of the fault current
// against the voltage one cycle before (the pre-fault voltage) over the half cycle after the
// phase-selection point. Forward faults give a negative product at most positions.
bool ForwardFault(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex, int32_t segment) {
    const Recording& recording = in.recording;
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    const int32_t N = work.SamplesPerCycle;
    const int32_t start = findings.DisturbanceStart;
    la::SelectAndTraceFaultPhases(recording, in.config, in.paths.CfgPath, unitIndex, segment, start + N / 2,
                                  work, findings);
    if (findings.FaultType == kFaultTypeNone) return false;
    const DirectionLoop loop = LoopOf(findings.FaultType);
    if (loop.first < 0) return false;
    const int32_t count = recording.Segments[segment].Count;
    const int32_t n =
        static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(work.SignalSamples[kUa].size())));
    const int64_t s = static_cast<int64_t>(start) + N / 2;
    // The half cycle is cut at the segment's end.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(start) + N, static_cast<int64_t>(n) - 1);
    // A loop of two phases goes into slots Ua and Ia.
    // The voltage a cycle before: N samples back, or interpolated a fractional period back.
    const velkorn::signal::SampleDelay cycleBack = velkorn::signal::DelayOf(
        work.Cycle.whole() || work.Cycle.samples != N ? static_cast<double>(N) : work.Cycle.period);
    const int64_t from = s - cycleBack.reach();
    if (loop.second >= 0)
        la::FillDirectionLoop(recording, segment, loop.first, loop.second, n, from, last + 1, work);
    const la::SampleView samples = la::ReadSamples(work, from, last + 1);
    const float* U = loop.second >= 0 ? samples.slot[kUa] : samples.slot[kUa + loop.first];
    const float* I = loop.second >= 0 ? samples.slot[kIa] : samples.slot[kIa + loop.first];

    if (s > count) return false;
    int32_t votes = 0;
    for (int64_t k = s + 1; k <= last; ++k) {
        const float dI = I[k - 1] - I[k];
        const float v = start > N ? dI * cycleBack.Before(U, k) : dI * U[k];
        if (v > 0) --votes;
        if (v < 0) ++votes;
    }
    return votes > N / 20;
}

// Screening: configured units with valid channels; line units need a reactance.
void SelectUnits(const AnalysisInput& in, Findings& findings) {
    findings.SelectedUnitCount = 0;
    const int32_t units = std::clamp(in.config.UnitCount, 0, kMaxUnits);
    for (int32_t u = 0; u < units; ++u) {
        const MonitoredUnit& unit = in.config.Units[u];
        if (!unit.configured || !ScreenUnit(in.config, in.recording, u)) continue;
        if (IsLineKind(unit.kind) && !(unit.x1 >= 1e-6f)) continue;
        if (findings.SelectedUnitCount >= static_cast<int32_t>(findings.SelectedUnits.size())) break;
        findings.SelectedUnits[findings.SelectedUnitCount++] = u;
    }
}

// The faulted unit to the analysis of its kind, then the switch-change list.
void Dispatch(const AnalysisInput& in, const AnalysisState& st, int32_t u) {
    const MonitoredUnit& unit = in.config.Units[u];
    std::FILE* f = st.Report();
    CopyGbkField(st.Brief().Bay, sizeof(st.Brief().Bay),
                 std::string_view(unit.name, strnlen(unit.name, sizeof(unit.name))));
    const int32_t kind = unit.kind;
    if (IsLineKind(kind) || IsTwoPhaseKind(kind)) {
        st.findings.FaultedUnitRecord = &unit;
        st.findings.FaultedBusRecord = velkorn::config::FindVoltageGroup(in.config, unit);
        st.findings.FaultedUnitName = UnitNameOf(unit);
        PrintC(f, report_text::kFaultedLineLine, st.findings.FaultedUnitName.c_str());
        if (IsLineKind(kind))
            la::AnalyseLineUnit(in, st, u);
        else
            velkorn::twophase::AnalyseTwoPhaseUnit(in, st, u, velkorn::twophase::PairSelectorOf(kind));
    } else if (IsStartReasonKind(kind)) {
        AnalyseStartReason(in, st, u, 0);
    } else {
        PrintC(f, report_text::kUnsupportedUnitKind, static_cast<unsigned>(kind));
    }
    ListStatusChanges(in.recording, f);
}

// The status search mode: the first selected unit with a phase or three-phase trip contact that
// changes in the first segment is the faulted one, analysed at once.
int32_t FindBySwitchChannels(const AnalysisInput& in, const AnalysisState& st, bool arrays) {
    Findings& findings = st.findings;
    for (int32_t i = 0; i < findings.SelectedUnitCount && arrays; ++i) {
        const int32_t u = findings.SelectedUnits[i];
        const int32_t entries = std::clamp(in.config.UnitStatusCount[u], 0, 32);
        for (int32_t e = 0; e < entries; ++e) {
            const int32_t role = in.config.UnitStatusRoles[u][e];
            if (role < kRoleTripA || role > kRoleTripABC) continue;
            const int32_t channel =
                la::ResolveStatusChannel(in.recording, in.config.UnitStatusChannels[u][e]);
            if (channel < 0) continue;
            if (la::FindStatusChange(in.recording, channel, 0,
                                     la::InitialStatusState(in.recording, channel)) != 0) {
                findings.FaultedUnit = u;
                Dispatch(in, st, u);
                return findings.FaultedUnit;
            }
        }
    }
    return -1;
}

// A two-phase unit's score in the segment in hand, when its pair selector confirms a fault.
std::optional<float> ScorePairUnit(const Recording& recording, const MonitoredUnit& unit, int32_t segment,
                                   SegmentWork& work, Findings& findings) {
    const SampleSegment& seg = recording.Segments[segment];
    la::FillPresentSlots(recording, segment, unit.currentPresence, work);
    const uint16_t mask = static_cast<uint16_t>(unit.missingPhaseMask);
    const velkorn::twophase::PairDisturbance d = velkorn::twophase::MeasurePairDisturbance(
        work, work.SegmentLength, work.SamplesPerCycle, 0.2f * unit.ctSecondary, mask);
    if (d.found) findings.DisturbanceStart = d.start;
    const velkorn::twophase::PairSelector selector = velkorn::twophase::PairSelectorOf(unit.kind);
    const int32_t confirmed = velkorn::twophase::SelectPairPhases(
        selector, work, seg, findings.DisturbanceStart, mask, unit.ctSecondary);
    if (confirmed == 0) return std::nullopt;
    return d.score;
}

// Bus voltages present over the first cycle of the segment (the mean RMS of each is kept at
// position 0): some above 0.1 V, and in the strict pass some above 5 V.
bool BusVoltagesPresent(SegmentWork& work, bool relaxed) {
    const int32_t N = work.SamplesPerCycle;
    float mean[3];
    for (int q = 0; q < 3; ++q) {
        const la::PhasorView u = la::ReadPhasors(work, kUa + q, 0, N - 1);
        double sum = 0.0;
        for (int32_t p = 0; p < N; ++p) sum += velkorn::signal::PhasorRms(u.re, u.im, p);
        mean[q] = static_cast<float>(sum / N);
        work.SignalRms[q][0] = mean[q];
    }
    if (mean[0] < 0.1f && mean[1] < 0.1f && mean[2] < 0.1f) return false;
    return !(mean[0] < 5.0f && mean[1] < 5.0f && mean[2] < 5.0f && !relaxed);
}

// The relaxed pass's check of a line fault: some phasor of measurable size at the start.
bool SizedPhasorAtStart(SegmentWork& work, int32_t start) {
    const int32_t p = la::PhasorPosition(work, start);
    bool sized = false;
    for (int slot : {kUa, kUb, kUc, kIa, kIb, kIc}) {
        const la::PhasorView x = la::ReadPhasors(work, slot, p, p);
        const float re = x.re[p], im = x.im[p];
        if (re * re + im * im >= 0.02f) sized = true;
    }
    return sized;
}

// A unit's current jump in the segment in hand, in primary amperes, when the segment shows a
// fault of the unit: bus voltages present, a jump above a fifth of the rated current and, for a
// line, a forward fault (strict pass) or a sized phasor at the start (relaxed pass). The steps
// read the samples of the first two cycles, the phase currents (in place) up to the change, and
// the samples from a cycle before the change to three after it; only these are written.
std::optional<float> ScoreUnitSegment(const AnalysisInput& in, const AnalysisState& st, int32_t u,
                                      int32_t segment, bool relaxed) {
    const Recording& recording = in.recording;
    const MonitoredUnit& unit = in.config.Units[u];
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    const int32_t N = work.SamplesPerCycle;
    la::FillScreeningSegment(recording, segment, work);
    if (!BusVoltagesPresent(work, relaxed)) return std::nullopt;

    const CurrentJump jump = MeasureScreenedCurrentJump(work, work.SegmentLength, N, 0.4f * unit.ctSecondary);
    if (jump.found) findings.DisturbanceStart = jump.start;
    const float score = jump.score;
    if (!(0.5 * score > 0.2 * unit.ctSecondary)) return std::nullopt;

    if (IsLineKind(unit.kind)) {
        findings.FaultType = kFaultTypeNone;
        if (!relaxed) {
            // A recording that begins inside the fault shows no inception, only the fault current's
            // interruption, which is no forward fault: the line whose current was fault current at
            // the first sample and stopped at the change is the faulted one.
            const bool beganInside =
                segment == 0 && la::BeganInsideFault(work, findings.DisturbanceStart,
                                                     la::DisturbanceThreshold(unit.ctSecondary));
            if (!beganInside && !ForwardFault(in, st, u, segment)) return std::nullopt;
        } else if (!SizedPhasorAtStart(work, findings.DisturbanceStart)) {
            return std::nullopt;
        }
    }
    return score * unit.ctPrimary / unit.ctSecondary;
}

// The faulted unit by the largest current jump: a strict pass and, when it finds none, a relaxed
// one, over every selected unit and every segment of at least 600 Hz with a cycle before and
// after a change. A line unit's first winning segment ends its search.
void RankByCurrentJump(const AnalysisInput& in, const AnalysisState& st) {
    Findings& findings = st.findings;
    float best = 0.0f;
    for (int pass = 0; pass < 2 && findings.FaultedUnit < 0; ++pass) {
        const bool relaxed = pass == 1;
        for (int32_t i = 0; i < findings.SelectedUnitCount; ++i) {
            const int32_t u = findings.SelectedUnits[i];
            if (!la::BindChannels(in.config, u, st.work.BoundChannels)) continue;
            velkorn::analysis::SendProgress(st.options, 10, i);
            const MonitoredUnit& unit = in.config.Units[u];
            for (int32_t j = 0; j < in.recording.SegmentCount; ++j) {
                const SampleSegment& seg = in.recording.Segments[j];
                if (seg.Rate < la::kLowestAnalysedRate) continue;
                la::BeginSegment(st.work, seg, velkorn::comtrade::CycleOfSegment(in.recording, seg));
                // Too short for one cycle before and after a change.
                if (seg.Count < 2 * st.work.SamplesPerCycle + 2) continue;

                if (IsTwoPhaseKind(unit.kind)) {
                    // The pair measure is the same change of the two-sample sum as a line unit's,
                    // in secondary amperes: ranked, as the line units are, in primary amperes (a
                    // raw secondary score lost to a healthy feeder's load swing in primary ones).
                    const std::optional<float> score =
                        ScorePairUnit(in.recording, unit, j, st.work, findings);
                    const std::optional<float> value =
                        score && unit.ctSecondary > 0.0f
                            ? std::optional<float>(*score * unit.ctPrimary / unit.ctSecondary)
                            : score;
                    if (value && *value > best) {
                        best = *value;
                        findings.FaultedUnit = u;
                    }
                    continue;
                }
                const std::optional<float> value = ScoreUnitSegment(in, st, u, j, relaxed);
                if (value && *value > best && unit.lengthKm > 0) {
                    best = *value;
                    findings.FaultedUnit = u;
                    break;
                }
            }
        }
    }
}

// Nothing found: a unit that records only the start reason reports it.
void FallBackToStartReason(const AnalysisInput& in, const AnalysisState& st) {
    Findings& findings = st.findings;
    for (int32_t i = 0; i < findings.SelectedUnitCount; ++i) {
        const int32_t u = findings.SelectedUnits[i];
        if (!IsStartReasonKind(in.config.Units[u].kind)) continue;
        findings.FaultedUnit = u;
        findings.FaultedUnitRecord = &in.config.Units[u];
        AnalyseStartReason(in, st, u, 1);
        break;
    }
}

}  // namespace

int32_t AnalyseAllUnits(const AnalysisInput& in, const AnalysisState& st) {
    std::memset(&st.Summary(), 0, sizeof(FaultSummary));
    std::memcpy(&st.Summary().TriggerTime, &in.recording.TriggerTime, sizeof(RecordTime));
    SelectUnits(in, st.findings);
    const bool arrays = WorkingArraysReady(in.recording, st.work);
    if (st.options.StatusSearchMode != 0) return FindBySwitchChannels(in, st, arrays);

    if (arrays) RankByCurrentJump(in, st);

    if (st.findings.FaultedUnit >= 0)
        Dispatch(in, st, st.findings.FaultedUnit);
    else
        FallBackToStartReason(in, st);
    if (st.findings.FaultedUnit < 0) PrintC(st.Report(), "%s", report_text::kNoFaultedLine);
    return st.findings.FaultedUnit;
}

int32_t AnalyseUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex) {
    std::memset(&st.Summary(), 0, sizeof(FaultSummary));
    if (unitIndex < 0 || unitIndex >= in.config.UnitCount || !ScreenUnit(in.config, in.recording, unitIndex))
        return 1;
    Findings& findings = st.findings;
    findings.FaultedUnit = unitIndex;
    la::BindChannels(in.config, unitIndex, st.work.BoundChannels);
    const MonitoredUnit& unit = in.config.Units[unitIndex];
    findings.FaultedUnitRecord = &unit;
    findings.FaultedBusRecord = velkorn::config::FindVoltageGroup(in.config, unit);
    findings.FaultedUnitName = UnitNameOf(unit);
    PrintC(st.Report(), report_text::kFaultedLineLine, findings.FaultedUnitName.c_str());
    if (unit.partialCurrents)
        velkorn::twophase::AnalyseTwoPhaseUnit(in, st, unitIndex,
                                               velkorn::twophase::PairSelector::kReturnCurrent);
    else
        la::AnalyseLineUnit(in, st, unitIndex);
    return 0;
}

}  // namespace velkorn::driver
