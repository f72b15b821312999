// The search for the faulted unit: screening of the configured units, a scored comparison of
// their current jumps (in primary amperes) over every segment of at least 600 Hz in a strict
// and a relaxed pass, or a search for a tripped switch channel; then the dispatch of the
// winner to the analysis of its kind and the switch-change list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/fault_analyzer.h"
#include "analysis/fault_types.h"
#include "lineanalysis/segment_signals.h"
#include "platform/c_format.h"
#include "platform/gbk_field.h"
#include "platform/report_texts.h"
#include "signal/phasor_rms.h"

namespace {

bool IsLineKind(int32_t kind) {
    return kind == kUnitLine || kind == kUnitBusConnection || kind == kUnitBypass;
}
bool IsTwoPhaseKind(int32_t kind) { return kind == kUnitRailway || kind == kUnitTwoPhase8; }

std::string UnitNameOf(const MonitoredUnit& unit) {
    return std::string(unit.name, strnlen(unit.name, sizeof(unit.name)));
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
bool ForwardFault(CFaultAnalyzer& a, int32_t unitIndex, int32_t segment) {
    const int32_t N = a.work.SamplesPerCycle;
    const int32_t start = a.findings.DisturbanceStart;
    // The selection reads the zero-sequence phasors over the cycle from its start.
    velkorn::lineanalysis::FormPhasors(a.work, kI0sum, static_cast<int64_t>(start) + N / 2,
                                       static_cast<int64_t>(start) + N / 2 + N);
    a.SelectFaultPhases(unitIndex, segment, start + N / 2);
    if (a.findings.FaultType == kFaultTypeNone) return false;
    const DirectionLoop loop = LoopOf(a.findings.FaultType);
    if (loop.first < 0) return false;
    const int32_t count = a.recording.Segments[segment].Count;
    const size_t n = std::min<size_t>(static_cast<size_t>(count), a.work.SignalSamples[kUa].size());
    if (loop.second >= 0) {
        // The loop goes into slots Ua and Ia, which are filtered again.
        ZeroedSeries& u = a.work.SignalSamples[kUa];
        ZeroedSeries& i = a.work.SignalSamples[kIa];
        const ZeroedSeries& u2 = a.work.SignalSamples[kUa + loop.second];
        const ZeroedSeries& i2 = a.work.SignalSamples[kIa + loop.second];
        const ZeroedSeries& u1 = a.work.SignalSamples[kUa + loop.first];
        const ZeroedSeries& i1 = a.work.SignalSamples[kIa + loop.first];
        for (size_t k = 0; k < n; ++k) {
            u[k] = u1[k] - u2[k];
            i[k] = i1[k] - i2[k];
        }
        // The vote below reads samples only: the loop's phasors are formed only by the
        // whole-series evaluation, which forms every series.
        if (a.work.WholeSeries) {
            a.PhasorFilter(a.work.SignalSamples[kUa], a.work.PhasorRe[kUa], a.work.PhasorIm[kUa], segment);
            a.PhasorFilter(a.work.SignalSamples[kIa], a.work.PhasorRe[kIa], a.work.PhasorIm[kIa], segment);
        } else {
            velkorn::lineanalysis::OweWholeSeries(a.recording, a.work, kUa, segment, loop.first, loop.second);
            velkorn::lineanalysis::OweWholeSeries(a.recording, a.work, kIa, segment, loop.first, loop.second);
        }
    }
    const float* U =
        loop.second >= 0 ? a.work.SignalSamples[kUa].data() : a.work.SignalSamples[kUa + loop.first].data();
    const float* I =
        loop.second >= 0 ? a.work.SignalSamples[kIa].data() : a.work.SignalSamples[kIa + loop.first].data();

    const int64_t s = static_cast<int64_t>(start) + N / 2;
    if (s > count) return false;
    // The half cycle is cut at the segment's end.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(start) + N, static_cast<int64_t>(n) - 1);
    int32_t votes = 0;
    for (int64_t k = s + 1; k <= last; ++k) {
        const float dI = I[k - 1] - I[k];
        const float v = start > N ? dI * U[k - N] : dI * U[k];
        if (v > 0) --votes;
        if (v < 0) ++votes;
    }
    return votes > N / 20;
}

}  // namespace

int32_t CFaultAnalyzer::AnalyseAllUnits() {
    std::FILE* f = results.ReportFile.get();
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    ParseTriggerTime();
    std::memcpy(&Summary().TriggerTime, &recording.TriggerTime, sizeof(RecordTime));

    // Screening: configured units with valid channels; line units need a reactance.
    findings.SelectedUnitCount = 0;
    const int32_t units = std::clamp(config.UnitCount, 0, kMaxUnits);
    for (int32_t u = 0; u < units; ++u) {
        const MonitoredUnit& unit = config.Units[u];
        if (!unit.configured || !ScreenUnit(u)) continue;
        if (IsLineKind(unit.kind) && !(unit.x1 >= 1e-6f)) continue;
        if (findings.SelectedUnitCount >= static_cast<int32_t>(findings.SelectedUnits.size())) break;
        findings.SelectedUnits[findings.SelectedUnitCount++] = u;
    }
    const bool arrays = recording.Segments && work.BufferLength >= 1 &&
                        work.SignalSamples[kUa].size() >= static_cast<size_t>(work.BufferLength);

    auto dispatch = [&](int32_t u) {
        MonitoredUnit& unit = config.Units[u];
        CopyGbkField(Brief().Bay, sizeof(Brief().Bay),
                     std::string_view(unit.name, strnlen(unit.name, sizeof(unit.name))));
        const int32_t kind = unit.kind;
        if (IsLineKind(kind) || IsTwoPhaseKind(kind)) {
            findings.FaultedUnitRecord = &unit;
            findings.FaultedBusRecord = FindVoltageGroup(unit);
            findings.FaultedUnitName = UnitNameOf(unit);
            PrintC(f, report_text::kFaultedLineLine, findings.FaultedUnitName.c_str());
            if (IsLineKind(kind))
                AnalyseLineUnit(u);
            else
                AnalyseTwoPhaseUnit(u, kind == kUnitRailway ? &CFaultAnalyzer::SelectPairPhasesReturn
                                                            : &CFaultAnalyzer::SelectPairPhasesDelta);
        } else if (kind == kUnitStartReason4 || kind == kUnitStartReason5) {
            AnalyseStartReason(u, 0);
        } else {
            PrintC(f, report_text::kUnsupportedUnitKind, static_cast<unsigned>(kind));
        }
        ListStatusChanges();
    };

    if (options.StatusSearchMode != 0) {
        // The first unit with a trip contact that changes in the first segment.
        for (int32_t i = 0; i < findings.SelectedUnitCount && arrays; ++i) {
            const int32_t u = findings.SelectedUnits[i];
            const int32_t entries = std::clamp(config.UnitStatusCount[u], 0, 32);
            for (int32_t e = 0; e < entries; ++e) {
                const int32_t role = config.UnitStatusRoles[u][e];
                if (role < kRoleTripA || role > kRoleTripABC) continue;
                const int32_t channel = ResolveStatusChannel(config.UnitStatusChannels[u][e]);
                if (channel < 0) continue;
                if (FindStatusChange(channel, 0, InitialStatusState(channel)) != 0) {
                    findings.FaultedUnit = u;
                    dispatch(u);
                    return findings.FaultedUnit;
                }
            }
        }
        return -1;
    }

    float best = 0.0f;
    for (int pass = 0; pass < 2 && findings.FaultedUnit < 0 && arrays; ++pass) {
        const bool relaxed = pass == 1;
        for (int32_t i = 0; i < findings.SelectedUnitCount; ++i) {
            const int32_t u = findings.SelectedUnits[i];
            if (!BindChannels(u)) continue;
            SendProgress(10, i);
            const MonitoredUnit& unit = config.Units[u];
            for (int32_t j = 0; j < recording.SegmentCount; ++j) {
                const SampleSegment& seg = recording.Segments[j];
                if (seg.Rate < 600) continue;
                velkorn::lineanalysis::BeginSegment(work, seg);
                const int32_t N = work.SamplesPerCycle;
                // Too short for one cycle before and after a change.
                if (seg.Count < 2 * N + 2) continue;

                if (IsTwoPhaseKind(unit.kind)) {
                    FillPairSegmentSignals(j, unit.currentPresence);
                    const uint16_t mask = static_cast<uint16_t>(unit.missingPhaseMask);
                    const float score =
                        MeasurePairDisturbance(work.SegmentLength, N, 0.2f * unit.ctSecondary, mask);
                    const int32_t confirmed =
                        unit.kind == kUnitRailway
                            ? SelectPairPhasesReturn(j, findings.DisturbanceStart, mask, unit.ctSecondary)
                            : SelectPairPhasesDelta(j, findings.DisturbanceStart, mask, unit.ctSecondary);
                    if (confirmed != 0 && score > best) {
                        best = score;
                        findings.FaultedUnit = u;
                    }
                    continue;
                }

                velkorn::lineanalysis::FillSegmentSignalsWhereRead(recording, j, work);
                // Voltage presence over the first cycle (the mean RMS is kept at position 0).
                float mean[3];
                for (int q = 0; q < 3; ++q) {
                    velkorn::lineanalysis::FormPhasors(work, kUa + q, 0, N - 1);
                    double sum = 0.0;
                    for (int32_t p = 0; p < N; ++p)
                        sum +=
                            velkorn::signal::PhasorRms(work.PhasorRe[q].data(), work.PhasorIm[q].data(), p);
                    mean[q] = static_cast<float>(sum / N);
                    work.SignalRms[q][0] = mean[q];
                }
                if (mean[0] < 0.1f && mean[1] < 0.1f && mean[2] < 0.1f) continue;
                if (mean[0] < 5.0f && mean[1] < 5.0f && mean[2] < 5.0f && !relaxed) continue;

                const float score = MeasureCurrentJump(work.SegmentLength, N, 0.4f * unit.ctSecondary);
                if (!(0.5 * score > 0.2 * unit.ctSecondary)) continue;

                if (IsLineKind(unit.kind)) {
                    findings.FaultType = 0;
                    if (!relaxed) {
                        if (!ForwardFault(*this, u, j)) continue;
                    } else {
                        // Some phasor of measurable size at the start.
                        const int32_t p = PhasorPosition(findings.DisturbanceStart);
                        bool sized = false;
                        for (int slot : {kUa, kUb, kUc, kIa, kIb, kIc}) {
                            velkorn::lineanalysis::FormPhasors(work, slot, p, p);
                            const float re = work.PhasorRe[slot][p], im = work.PhasorIm[slot][p];
                            if (re * re + im * im >= 0.02f) sized = true;
                        }
                        if (!sized) continue;
                    }
                }

                // Ranking by the jump in primary amperes.
                const float value = score * unit.ctPrimary / unit.ctSecondary;
                if (value > best && unit.lengthKm > 0) {
                    best = value;
                    findings.FaultedUnit = u;
                    break;
                }
            }
        }
    }

    if (findings.FaultedUnit >= 0) {
        dispatch(findings.FaultedUnit);
    } else {
        // Nothing found: a unit that records only the start reason reports it.
        for (int32_t i = 0; i < findings.SelectedUnitCount; ++i) {
            const int32_t u = findings.SelectedUnits[i];
            if (config.Units[u].kind != kUnitStartReason4 && config.Units[u].kind != kUnitStartReason5)
                continue;
            findings.FaultedUnit = u;
            findings.FaultedUnitRecord = &config.Units[u];
            AnalyseStartReason(u, 1);
            break;
        }
    }
    if (findings.FaultedUnit < 0) PrintC(f, "%s", report_text::kNoFaultedLine);
    return findings.FaultedUnit;
}
