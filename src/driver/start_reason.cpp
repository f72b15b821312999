// Why the recorder started, from its own start information; for a unit that has no fault
// analysis of its own also the faulted phases at time zero and the RMS table around it.
#include "driver/start_reason.h"

#include <cstring>
#include <string>

#include "analysis/fault_types.h"
#include "comtrade/line_cycle.h"
#include "comtrade/trigger_time.h"
#include "config/unit_lookup.h"
#include "lineanalysis/channel_binding.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/phase_selection.h"
#include "lineanalysis/report_fragments.h"
#include "lineanalysis/segment_signals.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

namespace {

// The start-reason line (also kept as the call's start reason, without its line end); codes 1 to
// 6 name the starting channel when one is known.
void WriteStartReason(const Recording& recording, const RecorderConfig& config, std::FILE* f, EventLog& log) {
    // Sends one finished line to two places: the report when a file is open, and the event log
    // even when there is none. The log's copy loses its trailing CR and LF characters, and because
    // it is assigned, a second call would replace the first sentence rather than add to it.
    const auto write = [&](const std::string& line) {
        if (f) std::fputs(line.c_str(), f);
        std::string sentence = line;
        while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r')) sentence.pop_back();
        log.StartReason = sentence;
    };
    using namespace report_text;
    struct ChannelReason {
        const char* withChannel;
        const char* withoutChannel;
    };
    // Indexed by the start code minus one, so the rows must stay in code order: code 3 takes row
    // 2, the kStartReason3 pair.
    static const ChannelReason kChannelReasons[6] = {
        {kStartReason1Channel, kStartReason1}, {kStartReason2Channel, kStartReason2},
        {kStartReason3Channel, kStartReason3}, {kStartReason4Channel, kStartReason4},
        {kStartReason5Channel, kStartReason5}, {kStartReason6Channel, kStartReason6}};
    const int32_t reason = config.StartReason;
    if (reason >= 1 && reason <= 6) {
        const ChannelReason& r = kChannelReasons[reason - 1];
        // A start channel that names no recorded channel is reported as undetermined.
        const int32_t channel = config.StartChannel;
        // Start channels count from 1 across the recording's channels, so channel 1 reads
        // Channels[0] and channel ChannelCount reads the last entry. Zero, a negative number or
        // ChannelCount + 1 falls through to the wording without a channel.
        if (channel >= 1 && channel <= recording.ChannelCount && recording.Channels)
            write(FormatC(r.withChannel, channel, recording.Channels[channel - 1].Name.c_str()));
        else
            write(r.withoutChannel);
        // Codes 1 to 6 end here; the switch below has no case for them.
        return;
    }
    // Stays null for a code without a text, such as 22 or a negative one. Then no line is written
    // and the log's StartReason keeps what it held.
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
    if (line) write(line);
}

}  // namespace

namespace velkorn::driver {

// Returns 1 only when the unit's channels cannot be bound, otherwise 0, even when no sample
// reaches the trigger. A nonzero noFault skips the phase selection and the cycle table, but the
// start reason is still written.
int32_t AnalyseStartReason(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex,
                           int32_t noFault) {
    namespace la = velkorn::lineanalysis;
    const Recording& recording = in.recording;
    const RecorderConfig& config = in.config;
    SegmentWork& work = st.work;
    Findings& findings = st.findings;
    FaultSummary& summary = st.Summary();
    std::FILE* f = st.Report();
    // The summary starts afresh but keeps the recording's trigger time, which the driver wrote
    // and which a recording without a fault has as its only finding.
    std::memset(&summary, 0, sizeof(FaultSummary));
    std::memcpy(&summary.TriggerTime, &recording.TriggerTime, sizeof(RecordTime));
    if (!la::BindChannels(config, unitIndex, work.BoundChannels)) {
        PrintC(f, "%s", report_text::kUnitParametersBad);
        return 1;
    }
    // The fault start: the first sample at or after the trigger, whichever time its stamps count
    // from (the trigger or the first sample).
    const double trigger = velkorn::comtrade::TriggerStampUs(recording);
    // -1 marks that no sample qualified, which also covers a recording without sample times.
    int32_t zero = -1;
    for (int32_t k = 0; recording.SampleTimes && k < recording.SampleCount; ++k) {
        // The half-unit margin absorbs a fractional trigger stamp: with a trigger of 20000.4, a
        // sample stamped 20000 passes the limit of 19999.9, while one stamped 19999 does not.
        if (static_cast<double>(recording.SampleTimes[k]) >= trigger - 0.5) {
            zero = k;
            break;
        }
    }
    // Leaves before the start-reason line, so such a recording gets neither that line nor a start
    // time from here; the summary holds just the trigger time.
    if (zero < 0) return 0;
    // The absolute time of relative 0, as the line analysis gives it.
    const velkorn::comtrade::PreciseTime relativeZero = velkorn::comtrade::TimeOfRelativeZero(recording);
    std::memcpy(&st.Brief().StartTime, &relativeZero.time, sizeof(RecordTime));
    findings.DisturbanceStart = zero;
    // The reset matters beyond this block: the last step prints cycle values whenever FaultType is
    // nonzero, so a type left by an earlier analysis would bring out a table for signals not
    // filled here.
    findings.FaultType = 0;
    findings.FaultCount = 0;

    // The phase selection needs a first segment and working arrays of full length. One slot stands
    // for the rest, since the report opening sizes them all alike.
    const bool arrays = recording.Segments && recording.SegmentCount > 0 && work.BufferLength >= 1 &&
                        work.SignalSamples[kUa].size() >= static_cast<size_t>(work.BufferLength);
    // When a fault is expected but the arrays are missing, neither branch runs and FaultTypeCode
    // keeps the zero from the clearing above.
    if (!noFault && arrays) {
        st.Brief().FaultSample = zero;
        la::ReportEventTime(recording, findings, st.results, 0, findings.DisturbanceStart, la::kFaultStart,
                            0);
        findings.FaultedUnit = unitIndex;
        la::BindChannels(config, unitIndex, work.BoundChannels);
        // The order is fixed: the segment's samples go into work first, the RMS series is formed
        // from work alone, and the phase selection then takes both through work.
        la::FillSegmentSignals(recording, 0, work);
        la::FillRmsSeries(work, work.SegmentLength, work.SamplesPerCycle);
        // The phases are judged half a cycle after the start: with 80 samples per cycle and a
        // start at sample 400, at sample 440.
        la::SelectAndTraceFaultPhases(recording, config, in.paths.CfgPath, unitIndex, 0,
                                      findings.DisturbanceStart + work.SamplesPerCycle / 2, work, findings);

        const MonitoredUnit& unit = config.Units[unitIndex];
        findings.FaultedUnitRecord = &unit;
        findings.FaultedBusRecord = velkorn::config::FindVoltageGroup(config, unit);
        // A unit without a voltage group of its own borrows the first one configured; with no
        // groups at all the pointer stays null and is passed on as such.
        if (!findings.FaultedBusRecord && config.VoltageGroupCount > 0)
            findings.FaultedBusRecord = &config.VoltageGroups[0];
        if (findings.FaultType != 0)
            la::ReportFaultPhases(findings, st.results);
        else
            summary.FaultTypeCode = kFaultCodeNotClassified;
        // strnlen bounds the read, as a name may fill its array without a terminating zero.
        findings.FaultedUnitName.assign(unit.name, strnlen(unit.name, sizeof(unit.name)));
        PrintC(f, report_text::kFaultedUnitLine, findings.FaultedUnitName.c_str());
        // Copies at most one byte less than the field, so the last byte keeps the zero from the
        // earlier clearing and ends the string.
        std::memcpy(summary.UnitName, findings.FaultedUnitName.data(),
                    std::min(findings.FaultedUnitName.size(), sizeof(summary.UnitName) - 1));
        // Fills st.line, which the cycle table at the end takes as input, so it has to come before
        // that call.
        la::ComputeLineConstants(unit, findings.FaultedBusRecord,
                                 velkorn::comtrade::AnalysedLineFrequency(recording), st.line);
    } else if (noFault) {
        summary.FaultTypeCode = kFaultCodeNotClassified;
    }

    WriteStartReason(recording, config, f, st.results.Events);
    // FaultType can be nonzero only if the phase selection above ran, so the signals and line
    // constants are in place by now.
    if (findings.FaultType != 0) la::ReportCycleValues(work, st.line, findings, st.results);
    return 0;
}

}  // namespace velkorn::driver
