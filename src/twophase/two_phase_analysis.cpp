// Fault analysis of units whose phase currents are recorded for two phases only (railway
// feeders, kind-8 units, units with a missing phase): faults are detected on the present
// currents, classified by the unit's pair selector and located with the loop-reactance method.
#include <algorithm>
#include <cstring>
#include <string>

#include "interface/fault_analyzer.h"
#include "lineanalysis/fault_type_codes.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/phasor_rms.h"

namespace {

constexpr uint16_t kPresence[4] = {0x0001, 0x0010, 0x0100, 0x1000};  // Ia, Ib, Ic, fourth current

struct StatusSlot {
    int32_t channel = -1;
    int32_t reference = 0;
};
enum { kTripA, kTripB, kTripC, kTripABC, kReclose, kSlots };

}  // namespace

int32_t CFaultAnalyzer::AnalyseTwoPhaseUnit(int32_t unitIndex, PairSelector selector) {
    std::FILE* f = ReportFile.get();
    FaultSegment = -1;
    TwoPhaseUnitAnalysed = true;
    FaultCount = 0;
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    StatusSlot slots[kSlots];

    MonitoredUnit* prepared = PrepareUnitAnalysis(unitIndex);
    if (!prepared) return 1;
    MonitoredUnit& unit = *prepared;

    // Switch channels by role, resolved as the driver's switch search resolves them.
    const int32_t entries = std::clamp(UnitStatusCount[unitIndex], 0, kMaxStatusChannels);
    for (int32_t e = 0; e < entries; ++e) {
        const int32_t role = UnitStatusRoles[unitIndex][e];
        if (role < kRoleTripA || role > kRoleReclose) continue;
        const int32_t channel = ResolveStatusChannel(UnitStatusChannels[unitIndex][e]);
        if (channel < 0) continue;
        slots[role - kRoleTripA] = {channel, InitialStatusState(channel)};
    }
    auto changeOf = [&](int slot, int32_t segment) {
        return slots[slot].channel < 0
                   ? 0
                   : FindStatusChange(slots[slot].channel, segment, slots[slot].reference);
    };

    const uint16_t presence = unit.currentPresence;
    for (int32_t j = 0; j < SegmentCount; ++j) {
        const SampleSegment seg = Segments[j];
        if (seg.Rate < 600) continue;
        SegmentLength = seg.Count;
        SamplesPerCycle = seg.Rate / 50;
        const int32_t N = SamplesPerCycle;
        FillPairSegmentSignals(j, presence);

        DisturbanceStart = DetectPairDisturbanceStart(j);
        if (DisturbanceStart == 0) continue;
        if (FaultSegment == -1) FaultSegment = j;
        ++FaultCount;

        // RMS and impedance series of the voltages and of the present currents.
        const int32_t positions = std::min<int32_t>(SegmentLength - N, BufferLength);
        for (int32_t p = 0; p < positions; ++p) {
            for (int slot = kUa; slot <= kU0sum; ++slot)
                SignalRms[slot][p] =
                    velkorn::signal::PhasorRms(PhasorRe[slot].data(), PhasorIm[slot].data(), p);
            for (int c = 0; c < 4; ++c) {
                if (!(presence & kPresence[c])) continue;
                SignalRms[kIa + c][p] =
                    velkorn::signal::PhasorRms(PhasorRe[kIa + c].data(), PhasorIm[kIa + c].data(), p);
                ImpedanceMagnitude[c][p] = SignalRms[c][p] / SignalRms[kIa + c][p];
            }
        }

        Summary().RepeatedFault = 0;
        ReportEventTime(j, DisturbanceStart, 0, 0);
        FaultType = 0;
        FaultType = (this->*selector)(j, DisturbanceStart, static_cast<uint16_t>(unit.missingPhaseMask),
                                      unit.ctSecondary);
        if (FaultType == 0) {
            PrintC(f, report_text::kPairNoPhaseResult, FaultCount);
            continue;
        }
        if (FaultCount <= 1) {
            ReportFaultPhases();
        } else {
            ReportRepeatedFaultPhases();
        }

        if (FaultCount >= 2) {
            if (const int32_t p = changeOf(kReclose, j); p != 0) ReportEventTime(j, p, 6, 0);
        }
        // Phase trips: the protection action is reported at the earliest changed contact.
        int32_t tripMask = 0, tripAt = 0;
        const int32_t bits[3] = {8, 4, 2};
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
            static_cast<int64_t>(seg.First) + std::clamp(FaultEnd, 0, std::max(seg.Count - 1, 0));
        PrintC(f, report_text::kPairFaultEndLine, static_cast<double>(SampleTimeMs(endSample)));
        ReportEventTime(j, FaultEnd, 4, 0);

        LocateFaultC(j);
        const float D = FaultDistance;
        const float L = unit.lengthKm;
        if (FaultCount == 1) {
            // Outside the plausible range (a comparison with an undefined value included): the
            // classified type moves aside and the walk ends.
            if (!(D <= 1.2f * L && D >= -2.0f)) {
                Summary().RepeatedFaultTypeCode = Summary().FaultTypeCode;
                Summary().FaultTypeCode = 2048;
                FaultCount = 0;
                break;
            }
            Summary().Distance = D;
            SingleEndDistance = D;
        } else if (FaultCount == 2) {
            Summary().RepeatedDistance = D;
        } else if (FaultCount == 3) {
            Summary().ThirdFaultTypeCode = FaultTypeBitCode(FaultType);
        }
        if (FaultCount == 1) {
            PrintC(f, report_text::kPairDistanceLine, static_cast<double>(D));
            PrintC(f, report_text::kPairReactanceLine, static_cast<double>(D * SecX1));
        }
        ReportCycleValues();
        PrintC(f, "%s\r\n", std::string(76, '=').c_str());
    }
    if (FaultCount == 0) PrintC(f, "%s", report_text::kPairNoFaultOrOutside);
    return 0;
}
