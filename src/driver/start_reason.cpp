// Why the recorder started, from its own start information; for a unit that has no fault
// analysis of its own also the faulted phases at time zero and the RMS table around it.
#include <cstring>
#include <string>

#include "analysis/fault_analyzer.h"
#include "analysis/fault_types.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

namespace {

// The start-reason line; codes 1 to 6 name the starting channel when one is known.
void WriteStartReason(const CFaultAnalyzer& a, std::FILE* f) {
    using namespace report_text;
    struct ChannelReason {
        const char* withChannel;
        const char* withoutChannel;
    };
    static const ChannelReason kChannelReasons[6] = {
        {kStartReason1Channel, kStartReason1}, {kStartReason2Channel, kStartReason2},
        {kStartReason3Channel, kStartReason3}, {kStartReason4Channel, kStartReason4},
        {kStartReason5Channel, kStartReason5}, {kStartReason6Channel, kStartReason6}};
    const int32_t reason = a.config.StartReason;
    if (reason >= 1 && reason <= 6) {
        const ChannelReason& r = kChannelReasons[reason - 1];
        // A start channel that names no recorded channel is reported as undetermined.
        const int32_t channel = a.config.StartChannel;
        if (channel >= 1 && channel <= a.recording.ChannelCount && a.recording.Channels)
            PrintC(f, r.withChannel, channel, a.recording.Channels[channel - 1].Name.c_str());
        else
            PrintC(f, "%s", r.withoutChannel);
        return;
    }
    const char* line = nullptr;
    switch (reason) {
        case 0:
            line = kStartReason0;
            break;
        case 7:
        case 8:
            line = kStartReason7;
            break;
        case 9:
            line = kStartReason9;
            break;
        case 10:
            line = kStartReason10;
            break;
        case 11:
            line = kStartReason11;
            break;
        case 12:
            line = kStartReason12;
            break;
        case 13:
            line = kStartReason13;
            break;
        case 14:
            line = kStartReason14;
            break;
        case 15:
            line = kStartReason15;
            break;
        case 16:
            line = kStartReason16;
            break;
        case 17:
            line = kStartReason17;
            break;
        case 18:
            line = kStartReason18;
            break;
        case 19:
            line = kStartReason19;
            break;
        case 20:
            line = kStartReason20;
            break;
        case 21:
            line = kStartReason21;
            break;
        case 30:
            line = kStartReason30;
            break;
        case 31:
            line = kStartReason31;
            break;
        case 32:
            line = kStartReason32;
            break;
        case 33:
            line = kStartReason33;
            break;
        case 34:
            line = kStartReason34;
            break;
        case 35:
            line = kStartReason35;
            break;
        case 36:
            line = kStartReason36;
            break;
        default:
            break;
    }
    if (line) PrintC(f, "%s", line);
}

}  // namespace

int32_t CFaultAnalyzer::AnalyseStartReason(int32_t unitIndex, int32_t noFault) {
    std::FILE* f = results.ReportFile.get();
    // The summary starts afresh but keeps the recording's trigger time, which the driver wrote
    // and which a recording without a fault has as its only finding.
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    std::memcpy(&Summary().TriggerTime, &recording.TriggerTime, sizeof(RecordTime));
    if (!BindChannels(unitIndex)) {
        PrintC(f, "%s", report_text::kUnitParametersBad);
        return 1;
    }
    // Time zero: the first sample at or after the trigger.
    int32_t zero = -1;
    for (int32_t k = 0; recording.SampleTimes && k < recording.SampleCount; ++k) {
        if (recording.SampleTimes[k] >= 0.0f) {
            zero = k;
            break;
        }
    }
    if (zero < 0) return 0;
    findings.DisturbanceStart = zero;
    findings.FaultType = 0;
    findings.FaultCount = 0;

    const bool arrays = recording.Segments && recording.SegmentCount > 0 && work.BufferLength >= 1 &&
                        work.SignalSamples[kUa].size() >= static_cast<size_t>(work.BufferLength);
    if (!noFault && arrays) {
        ReportEventTime(0, findings.DisturbanceStart, 0, 0);
        findings.FaultedUnit = unitIndex;
        BindChannels(unitIndex);
        FillSegmentSignals(0);
        FillRmsSeries(work.SegmentLength, work.SamplesPerCycle);
        SelectFaultPhases(unitIndex, 0, findings.DisturbanceStart + work.SamplesPerCycle / 2);

        MonitoredUnit& unit = config.Units[unitIndex];
        findings.FaultedUnitRecord = &unit;
        findings.FaultedBusRecord = FindVoltageGroup(unit);
        if (!findings.FaultedBusRecord && config.VoltageGroupCount > 0)
            findings.FaultedBusRecord = &config.VoltageGroups[0];
        if (findings.FaultType != 0)
            ReportFaultPhases();
        else
            Summary().FaultTypeCode = kFaultCodeNotClassified;
        findings.FaultedUnitName.assign(unit.name, strnlen(unit.name, sizeof(unit.name)));
        PrintC(f, report_text::kFaultedUnitLine, findings.FaultedUnitName.c_str());
        std::memcpy(Summary().UnitName, findings.FaultedUnitName.data(),
                    std::min(findings.FaultedUnitName.size(), sizeof(Summary().UnitName) - 1));
        ComputeLineConstants(unit, findings.FaultedBusRecord);
    } else if (noFault) {
        Summary().FaultTypeCode = kFaultCodeNotClassified;
    }

    WriteStartReason(*this, f);
    if (findings.FaultType != 0) ReportCycleValues();
    return 0;
}
