// Segment-wise fault analysis of a line unit: per segment the fault start, the faulted phases,
// the protection, breaker and reclosing events of the unit's switch channels, the fault end,
// the distance and secondary reactance and the RMS tables; the results go to the report, the
// summary record and the brief record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/cycle_values.h"
#include "lineanalysis/distance_range.h"
#include "lineanalysis/disturbance_screen.h"
#include "lineanalysis/fault_type_codes.h"
#include "lineanalysis/location_combination.h"
#include "lineanalysis/segment_signals.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/phasor_rms.h"

namespace {

// Switch-channel roles the line analysis uses, with the trip-phase code of the breaker roles.
enum SlotIndex : int {
    kSlotTripA,
    kSlotTripB,
    kSlotTripC,
    kSlotTripABC,
    kSlotReclose,
    kSlot42,
    kSlot43,
    kSlot44,
    kSlot45,
    kSlot46,
    kSlot47,
    kSlotCount
};

int SlotOfRole(int32_t role) {
    switch (role) {
        case 25:
            return kSlotTripA;
        case 26:
            return kSlotTripB;
        case 27:
            return kSlotTripC;
        case 28:
            return kSlotTripABC;
        case 29:
            return kSlotReclose;
        case 42:
            return kSlot42;
        case 43:
            return kSlot43;
        case 44:
            return kSlot44;
        case 45:
            return kSlot45;
        case 46:
            return kSlot46;
        case 47:
            return kSlot47;
        default:
            return -1;
    }
}

struct StatusSlot {
    int32_t channel = -1;   // position in Channels, -1 = none
    int32_t reference = 0;  // state at the first sample of the first segment
};

}  // namespace

int32_t CFaultAnalyzer::AnalyseLineUnit(int32_t unitIndex) {
    std::FILE* f = results.ReportFile.get();
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    findings.FaultCount = 0;
    findings.FaultSegment = -1;
    findings.TwoPhaseUnitAnalysed = false;
    StatusSlot slots[kSlotCount];

    MonitoredUnit* prepared = PrepareUnitAnalysis(unitIndex);
    if (!prepared) return 1;
    MonitoredUnit& unit = *prepared;

    // Switch channels of the unit: each role's channel found among the status channels by its
    // own channel number; a later entry of a role replaces an earlier one.
    const int32_t entries = std::clamp(config.UnitStatusCount[unitIndex], 0, kMaxStatusChannels);
    for (int32_t e = 0; e < entries; ++e) {
        const int slot = SlotOfRole(config.UnitStatusRoles[unitIndex][e]);
        if (slot < 0) continue;
        const int32_t channel = ResolveStatusChannel(config.UnitStatusChannels[unitIndex][e]);
        if (channel < 0) continue;
        slots[slot].channel = channel;
        slots[slot].reference = InitialStatusState(channel);
    }
    auto changeOf = [&](int slot, int32_t segment) {
        return slots[slot].channel < 0
                   ? 0
                   : FindStatusChange(slots[slot].channel, segment, slots[slot].reference);
    };
    // A reclosure: the reclose command contact leaving its reference state. Each one reported
    // sets the brief record's reclosure flag and time; the report line stores the delay from the
    // breaker trip.
    auto reclosureFrom = [&](int32_t segment, int32_t from) {
        const StatusSlot& r = slots[kSlotReclose];
        return r.channel < 0 ? 0 : FindStatusDeparture(r.channel, segment, r.reference, from);
    };
    auto reportReclosure = [&](int32_t segment, int32_t p) {
        Brief().CHZ = 1;
        Brief().CHZTime = SampleTimeMs(static_cast<int64_t>(recording.Segments[segment].First) + p);
        ReportEventTime(segment, p, 6, 0);
    };
    // Every reclosure of the segment from position `from` on; the position of the last, or 0.
    auto reportReclosuresFrom = [&](int32_t segment, int32_t from) {
        int32_t last = 0;
        for (int32_t p = reclosureFrom(segment, from); p != 0; p = reclosureFrom(segment, p + 1)) {
            reportReclosure(segment, p);
            last = p;
        }
        return last;
    };

    // The load state one cycle clear of the first fault, and whether the fault analysed last
    // was still on at the end of its segment (its end not seen there).
    velkorn::lineanalysis::LineState loadState;
    bool loadStateKnown = false;
    bool faultStillOn = false;
    const float disturbanceStep = velkorn::lineanalysis::DisturbanceThreshold(line.RatedSecondaryCurrent);

    // The segment's phasors are formed where the steps below read them (every series over the
    // whole segment with the whole-series evaluation): the line state at one position, the bus
    // voltages over the cycle after the start, the selection's zero-sequence cycle, the RMS
    // values of the cycle tables; the fault end and the location form their own.
    namespace la = velkorn::lineanalysis;
    auto formPhasors = [&](std::initializer_list<int> slots, int64_t first, int64_t last) {
        for (int slot : slots) la::FormPhasors(work, slot, first, last);
    };
    auto lineStateAt = [&](int64_t position) {
        const int32_t p = PhasorPosition(position);
        formPhasors({kUa, kUb, kUc, kIa, kIb, kIc}, p, p);
        return la::ReadLineState(work, position);
    };

    // Time header: the absolute time of relative time 0, from which every time of the report
    // counts; the brief record keeps it in whole milliseconds.
    {
        const velkorn::comtrade::PreciseTime zero = TimeOfRelativeZero();
        const RecordTime& t = zero.time;
        PrintC(f, report_text::kTimeZeroLine, t.year, t.month, t.day, t.hour, t.minute, t.second,
               t.millisecond + zero.microsecond * 0.001);
        std::memcpy(&Brief().StartTime, &t, sizeof(RecordTime));
    }

    bool walkEnded = false;
    for (int32_t i = 0; i < recording.SegmentCount && !walkEnded; ++i) {
        const SampleSegment seg = recording.Segments[i];
        const float firstMs = SampleTimeMs(seg.First), lastMs = SampleTimeMs(seg.Last);
        if (seg.Rate < 600) {
            PrintC(f, report_text::kSegmentBelow600Hz, i + 1, firstMs, lastMs, seg.Rate);
            continue;
        }
        const float share = 80.0f / static_cast<float>(recording.SegmentCount);
        const uint32_t wParam =
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(i + 1) * share) + 10);
        SendProgress(wParam, 1);

        la::FillSegmentSignalsWhereRead(recording, i, work);
        const int32_t N = work.SamplesPerCycle;

        // After the first fault, a disturbance is a new fault only when the line does not carry
        // the fault still on from the previous segment and is not merely re-energised: both are
        // judged one cycle after the disturbance, and the search goes on from there.
        bool continuing =
            faultStillOn && loadStateKnown &&
            velkorn::lineanalysis::CarriesFaultCurrent(lineStateAt(0), loadState, disturbanceStep);
        int32_t found = DetectDisturbanceStart(i);
        while (found != 0 && findings.FaultCount >= 1 && loadStateKnown) {
            const int32_t after = found + N;
            const bool settled = static_cast<int64_t>(after) + N + 1 <= work.SegmentLength;
            const velkorn::lineanalysis::LineState state = lineStateAt(after);
            if (continuing) {
                if (!settled) {
                    found = 0;
                    break;
                }
                continuing = velkorn::lineanalysis::CarriesFaultCurrent(state, loadState, disturbanceStep);
            } else if (!settled || !velkorn::lineanalysis::IsHealthyLoad(state, loadState, disturbanceStep)) {
                break;
            }
            found = DetectDisturbanceStart(i, after);
        }
        faultStillOn = continuing;
        findings.DisturbanceStart = found;
        const int32_t s = findings.DisturbanceStart;
        if (s == 0) {
            PrintC(f, report_text::kSegmentNoFault, i + 1, firstMs, lastMs);
            if (findings.FaultCount >= 1) reportReclosuresFrom(i, 0);
            continue;
        }

        // Bus voltages absent in the cycle after the start: not a fault of this line.
        if (work.SegmentLength - s > N + 1) {
            double mean[3] = {0.0, 0.0, 0.0};
            formPhasors({kUa, kUb, kUc}, PhasorPosition(static_cast<int64_t>(s) + 1),
                        PhasorPosition(static_cast<int64_t>(s) + N));
            for (int32_t j = 0; j < N; ++j) {
                const int32_t p = PhasorPosition(static_cast<int64_t>(s) + 1 + j);
                for (int q = 0; q < 3; ++q)
                    mean[q] +=
                        velkorn::signal::PhasorRms(work.PhasorRe[q].data(), work.PhasorIm[q].data(), p);
            }
            for (double& m : mean) m /= N;
            if (mean[0] < 0.1 && mean[1] < 0.1 && mean[2] < 0.1) continue;
        }

        if (findings.FaultSegment == -1) findings.FaultSegment = i;
        ++findings.FaultCount;
        if (findings.FaultCount == 1) {
            findings.FirstFaultStart = s;
            Brief().FaultSample = s;
            if (s >= 2 * N) {
                loadState = lineStateAt(s - 2 * N);
                loadStateKnown = true;
            }
        }
        PrintC(f, report_text::kSegmentFault, i + 1, firstMs, lastMs);
        // Until its end is seen, the fault is still on.
        faultStillOn = true;

        int32_t reclosedAt = 0;
        if (findings.FaultCount >= 2) {
            reclosedAt = reclosureFrom(i, 0);
            if (reclosedAt != 0) reportReclosure(i, reclosedAt);
        }

        // Only the cycle tables read the RMS series (at the positions formed before them).
        if (work.WholeSeries) FillRmsSeries(work.SegmentLength, N);
        Summary().RepeatedFault = 0;
        ReportEventTime(i, s, 0, 0);

        findings.FaultType = 0;
        formPhasors({kI0sum}, static_cast<int64_t>(s) + N / 2, static_cast<int64_t>(s) + N / 2 + N);
        SelectFaultPhases(unitIndex, i, s + N / 2);
        if (findings.FaultType == 0) {
            PrintC(f, report_text::kSegmentNoPhases, i + 1);
            continue;
        }
        if (findings.FaultCount == 1) {
            ReportFaultPhases();
            findings.FirstFaultPhases = findings.FaultType;
        } else {
            ReportRepeatedFaultPhases();
        }

        // Phase-trip contacts: the protection action is reported at the earliest change.
        int32_t tripMask = 0, tripAt = 0;
        const int32_t tripBits[3] = {8, 4, 2};
        for (int q = 0; q < 3; ++q) {
            if (slots[kSlotTripA + q].channel < 0) continue;
            const int32_t p = changeOf(kSlotTripA + q, i);
            if (p == 0) continue;
            tripMask |= tripBits[q];
            if (tripAt == 0 || p < tripAt) tripAt = p;
        }
        if (tripMask != 0) {
            Brief().DIG = 1;
            ReportEventTime(i, tripAt, 2, tripMask);
        }

        const bool endFound = DetectFaultEnd(i) != 0 && findings.FaultEnd < work.SegmentLength - 1;
        faultStillOn = !endFound;

        if (const int32_t p = changeOf(kSlotTripABC, i); p != 0) {
            Brief().DIG = 1;
            ReportEventTime(i, p, 3, 0);
        }
        const int breakerOrder[6] = {kSlot43, kSlot42, kSlot45, kSlot44, kSlot47, kSlot46};
        const int32_t breakerCode[6] = {9, 9, 6, 6, 7, 7};
        for (int b = 0; b < 6; ++b) {
            const int32_t p = changeOf(breakerOrder[b], i);
            if (p == 0) continue;
            Brief().Breaker = 1;
            ReportEventTime(i, p, 4, breakerCode[b]);
        }

        if (findings.FaultCount == 1) {
            findings.FirstFaultEnd = findings.FaultEnd;
            Brief().Duration = static_cast<double>(
                static_cast<int64_t>((static_cast<int64_t>(findings.FaultEnd) - s) * 1000 / seg.Rate));
        }
        const int64_t endSample =
            static_cast<int64_t>(seg.First) + std::clamp(findings.FaultEnd, 0, std::max(seg.Count - 1, 0));
        PrintC(f, report_text::kFaultEndLine, SampleTimeMs(endSample));
        ReportEventTime(i, findings.FaultEnd, 4, 0);
        // Reclosures after this fault's trip within its own segment.
        if (endFound) reportReclosuresFrom(i, std::max(findings.FaultEnd, reclosedAt) + 1);

        line.LineLengthKm = unit.lengthKm;
        if (!(line.LineLengthKm > 0.0f)) return 1;

        // Distance by the chosen methods, each corrected for the line charging current when the
        // unit asks for it; two non-zero results are averaged.
        SendProgress(wParam, 5);
        LocateWithChosenMethods(i, unit);

        float D = findings.FaultDistance;
        const float L = line.LineLengthKm;
        bool outside = false;
        bool inRange = false;
        if (findings.FaultCount == 1 || findings.FaultCount == 2) {
            if (velkorn::lineanalysis::DistanceOutsideLine(D, L)) {
                outside = true;
                if (findings.FaultCount == 1) {
                    Summary().FaultTypeCode = 0;
                } else {
                    Summary().RepeatedFault = 0;
                    Summary().RepeatedFaultTypeCode = 0;
                }
                if (velkorn::lineanalysis::DistanceFarOutside(D, L)) {
                    std::memset(Brief().Range, 0, sizeof(Brief().Range));
                    std::memcpy(Brief().Range, "OutSide", 7);
                    findings.FaultCount = 0;
                    walkEnded = true;
                    continue;
                }
            } else {
                inRange = true;
                D = velkorn::lineanalysis::PullIntoLine(D, L);
                findings.FaultDistance = D;
            }
        }

        if (findings.FaultCount == 1) {
            if (inRange) findings.SingleEndDistance = D;
            Summary().Distance = D;
            Brief().Position = D;
            std::memset(Brief().Range, 0, sizeof(Brief().Range));
            std::memcpy(Brief().Range, "InSide", 6);
            Brief().FaultI = findings.FaultCurrent;
            Brief().FaultU = findings.FaultVoltage;
        } else if (findings.FaultCount == 2) {
            Summary().RepeatedDistance = D;
        } else if (findings.FaultCount == 3) {
            Summary().ThirdFaultTypeCode = FaultTypeBitCode(findings.FaultType);
        }

        if (findings.FaultCount == 1 && outside) {
            PrintC(f, report_text::kDistanceOutsideLine, static_cast<double>(D), static_cast<double>(L));
        } else if (findings.FaultCount == 1) {
            PrintC(f, report_text::kDistanceLine, static_cast<double>(D));
            PrintC(f, report_text::kReactanceLine, static_cast<double>(line.SecX1 * D));
        } else {
            PrintC(f, report_text::kRepeatedDistanceLine, findings.FaultCount, static_cast<double>(D));
            PrintC(f, report_text::kRepeatedReactanceLine, findings.FaultCount,
                   static_cast<double>(line.SecX1 * D));
        }

        const la::CyclePositions shown =
            la::CyclePositionsOf(work.SamplesPerCycle, findings.DisturbanceStart, findings.FaultCount <= 1);
        for (int k = 0; k < shown.count; ++k) la::FormRmsAt(work, PhasorPosition(shown.position[k]));
        ReportCycleValues();
        SendProgress(wParam, 9);
        PrintC(f, "%s\r\n", std::string(82, '=').c_str());
    }

    if (findings.FaultCount == 0) PrintC(f, "%s", report_text::kNoFaultOrOutside);
    SendProgress(90, 9);
    return 0;
}
