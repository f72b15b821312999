// Fault analysis of units whose phase currents are recorded for two phases only (railway
// feeders, kind-8 units, units with a missing phase): faults are detected on the present
// currents, classified by the unit's pair selector and located with the loop-reactance method.
#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/fault_analyzer.h"
#include "analysis/fault_types.h"
#include "lineanalysis/fault_type_codes.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "twophase/pair_analyses.h"

namespace {

struct StatusSlot {
    int32_t channel = -1;
    int32_t reference = 0;
};
enum { kTripA, kTripB, kTripC, kTripABC, kReclose, kSlots };

}  // namespace

int32_t CFaultAnalyzer::AnalyseTwoPhaseUnit(int32_t unitIndex, PairSelector selector) {
    std::FILE* f = results.ReportFile.get();
    findings.FaultSegment = -1;
    findings.TwoPhaseUnitAnalysed = true;
    findings.FaultCount = 0;
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    StatusSlot slots[kSlots];

    MonitoredUnit* prepared = PrepareUnitAnalysis(unitIndex);
    if (!prepared) return 1;
    MonitoredUnit& unit = *prepared;

    // Switch channels by role, resolved as the driver's switch search resolves them.
    const int32_t entries = std::clamp(config.UnitStatusCount[unitIndex], 0, kMaxStatusChannels);
    for (int32_t e = 0; e < entries; ++e) {
        const int32_t role = config.UnitStatusRoles[unitIndex][e];
        if (role < kRoleTripA || role > kRoleReclose) continue;
        const int32_t channel = ResolveStatusChannel(config.UnitStatusChannels[unitIndex][e]);
        if (channel < 0) continue;
        slots[role - kRoleTripA] = {channel, InitialStatusState(channel)};
    }
    auto changeOf = [&](int slot, int32_t segment) {
        return slots[slot].channel < 0
                   ? 0
                   : FindStatusChange(slots[slot].channel, segment, slots[slot].reference);
    };

    const uint16_t presence = unit.currentPresence;
    for (int32_t j = 0; j < recording.SegmentCount; ++j) {
        const SampleSegment seg = recording.Segments[j];
        if (seg.Rate < 600) continue;
        FillPairSegmentSignals(j, presence);
        const int32_t N = work.SamplesPerCycle;

        findings.DisturbanceStart = DetectPairDisturbanceStart(j);
        if (findings.DisturbanceStart == 0) continue;
        if (findings.FaultSegment == -1) findings.FaultSegment = j;
        ++findings.FaultCount;

        // RMS and impedance series of the voltages and of the present currents.
        velkorn::twophase::FillPairRmsSeries(work, work.SegmentLength, N, presence);

        Summary().RepeatedFault = 0;
        ReportEventTime(j, findings.DisturbanceStart, 0, 0);
        findings.FaultType = 0;
        findings.FaultType = (this->*selector)(
            j, findings.DisturbanceStart, static_cast<uint16_t>(unit.missingPhaseMask), unit.ctSecondary);
        if (findings.FaultType == 0) {
            PrintC(f, report_text::kPairNoPhaseResult, findings.FaultCount);
            continue;
        }
        if (findings.FaultCount <= 1) {
            ReportFaultPhases();
        } else {
            ReportRepeatedFaultPhases();
        }

        if (findings.FaultCount >= 2) {
            if (const int32_t p = changeOf(kReclose, j); p != 0) ReportEventTime(j, p, 6, 0);
        }
        // Phase trips: the protection action is reported at the earliest changed contact.
        int32_t tripMask = 0, tripAt = 0;
        const int32_t bits[3] = {kPhaseBitA, kPhaseBitB, kPhaseBitC};
        for (int q = 0; q < 3; ++q) {
            const int32_t p = changeOf(kTripA + q, j);
            if (p == 0) continue;
            tripMask |= bits[q];
            if (tripAt == 0 || p < tripAt) tripAt = p;
        }
        if (tripMask != 0) ReportEventTime(j, tripAt, 2, tripMask);

        DetectFaultEnd(j);
        if (const int32_t p = changeOf(kTripABC, j); p != 0) ReportEventTime(j, p, 3, 0);
        const int64_t endSample =
            static_cast<int64_t>(seg.First) + std::clamp(findings.FaultEnd, 0, std::max(seg.Count - 1, 0));
        PrintC(f, report_text::kPairFaultEndLine, static_cast<double>(SampleTimeMs(endSample)));
        ReportEventTime(j, findings.FaultEnd, 4, 0);

        LocateFaultC(j);
        const float D = findings.FaultDistance;
        const float L = unit.lengthKm;
        if (findings.FaultCount == 1) {
            // Outside the plausible range (a comparison with an undefined value included): the
            // classified type moves aside and the walk ends.
            if (!(D <= 1.2f * L && D >= -2.0f)) {
                Summary().RepeatedFaultTypeCode = Summary().FaultTypeCode;
                Summary().FaultTypeCode = kFaultCodeNotClassified;
                findings.FaultCount = 0;
                break;
            }
            Summary().Distance = D;
            findings.SingleEndDistance = D;
        } else if (findings.FaultCount == 2) {
            Summary().RepeatedDistance = D;
        } else if (findings.FaultCount == 3) {
            Summary().ThirdFaultTypeCode = FaultTypeBitCode(findings.FaultType);
        }
        if (findings.FaultCount == 1) {
            PrintC(f, report_text::kPairDistanceLine, static_cast<double>(D));
            PrintC(f, report_text::kPairReactanceLine, static_cast<double>(D * line.SecX1));
        }
        ReportCycleValues();
        PrintC(f, "%s\r\n", std::string(76, '=').c_str());
    }
    if (findings.FaultCount == 0) PrintC(f, "%s", report_text::kPairNoFaultOrOutside);
    return 0;
}
