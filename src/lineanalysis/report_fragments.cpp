/*
 * Turns the findings on a fault into report lines and, in the same step, into the summary record,
 * the brief record and the event log, so that all of them tell the same story. FaultCount decides
 * throughout whether a result goes to the first fault's fields or to those of a repeated fault.
 * The calls depend on their order: a fault's start has to be logged before its phases are
 * reported, because the type code is attached to the latest logged start, and the first fault's
 * breaker trip has to precede the reclosure, whose delay is counted from it.
 */
#include "lineanalysis/report_fragments.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "comtrade/time_arithmetic.h"
#include "comtrade/trigger_time.h"
#include "config/unit_model.h"
#include "lineanalysis/cycle_values.h"
#include "lineanalysis/fault_type_codes.h"
#include "lineanalysis/fault_type_names.h"
#include "lineanalysis/sample_access.h"
#include "platform/c_format.h"
#include "platform/gbk_field.h"
#include "platform/numeric_cast.h"
#include "platform/report_texts.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {
namespace {

// A null caption marks an unknown kind, and ReportEventTime then returns before it logs, prints or
// stores anything.
const char* EventCaption(int32_t kind) {
    switch (kind) {
        case kFaultStart:
            return report_text::kEventFaultStart;
        case kSingleTrip:
            return report_text::kEventSingleTrip;
        case kThreeTrip:
            return report_text::kEventThreeTrip;
        case kBreakerTrip:
            return report_text::kEventBreakerTrip;
        case kReclosure:
            return report_text::kEventReclosure;
        default:
            return nullptr;
    }
}

// The event as data: its kind in the terms of the public header (a fault start of a later fault
// is a repeated fault; a breaker line without a position contact is the line current's
// interruption, whatever trip phases the trip contacts lent it).
FoundEvent EventOf(int32_t eventKind, int32_t tripPhases, int32_t contact, const Findings& findings) {
    FoundEvent e;
    e.Fault = findings.FaultCount;
    e.Phases = tripPhases;
    e.Channel = contact;
    switch (eventKind) {
        case kFaultStart:
            // A count of 0 is treated like 1, the same test that ReportEventTime uses to choose
            // the first fault's fields.
            e.Kind = findings.FaultCount <= 1 ? VELKORN_EVENT_FAULT_START : VELKORN_EVENT_REPEATED_FAULT;
            break;
        case kSingleTrip:
            e.Kind = VELKORN_EVENT_PROTECTION_TRIP;
            break;
        case kThreeTrip:
            e.Kind = VELKORN_EVENT_PROTECTION_TRIP;
            e.Flags = VELKORN_EVENT_FLAG_THREE_POLE;
            break;
        case kBreakerTrip:
            e.Kind = contact >= 0 ? VELKORN_EVENT_BREAKER_OPERATION : VELKORN_EVENT_CURRENT_INTERRUPTED;
            break;
        // Only a reclosure arrives here, since EventCaption has already turned away the kinds it
        // does not know.
        default:
            e.Kind = VELKORN_EVENT_RECLOSURE;
            break;
    }
    return e;
}

// A contact's state (the low eight bits of its sample) at a sample of the recording; 0 outside it.
int32_t ContactState(const Recording& recording, int32_t channel, int64_t sample) {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return 0;
    const ComtradeChannel& ch = recording.Channels[channel];
    // The channel may hold fewer samples than the recording, so the shorter count is the bound.
    if (!ch.Values || sample < 0 || sample >= std::min(recording.SampleCount, ch.SampleCount)) return 0;
    const float v = ch.Values[sample];
    // Converting a float outside the int32_t range is undefined, so such values read as 0. The
    // negated form also catches NaN, for which both comparisons are false.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    // The mask keeps 0 to 255: a sample of 257 gives 1, and -1 gives 255.
    return static_cast<int32_t>(v) & 0xFF;
}

// The fault-type code of the fault whose start was noted last.
void NoteFaultType(int32_t code, AnalysisResults& results) {
    std::vector<FoundEvent>& events = results.Events.Events;
    // The search runs from the newest event back, passing over trips, reclosures and fault ends
    // logged after the start. When no start has been logged, nothing changes.
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->Kind != VELKORN_EVENT_FAULT_START && e->Kind != VELKORN_EVENT_REPEATED_FAULT) continue;
        e->FaultType = code;
        return;
    }
}

}  // namespace

// Each event of a known kind enters the log, whereas the report line and the record fields depend
// on the kind and on whether this is the first fault.
void ReportEventTime(const Recording& recording, Findings& findings, AnalysisResults& results,
                     int32_t segment, int32_t position, int32_t eventKind, int32_t tripPhases,
                     int32_t contact) {
    const char* caption = EventCaption(eventKind);
    if (!caption) return;
    // The time of a position: the segment's first sample plus the position, kept inside the
    // segment and the recording.
    float t = 0.0f;
    // These zeros stand when the segment or the sample times are not available; the event is then
    // logged at time 0 and sample 0.
    double stampUs = 0.0;
    int32_t sample = 0;
    if (recording.Segments && segment >= 0 && segment < recording.SegmentCount && recording.SampleTimes &&
        recording.SampleCount > 0) {
        const SampleSegment& seg = recording.Segments[segment];
        // The sum is formed in 64 bits so that it cannot overflow. With First 1000 and Count 200,
        // position 250 is held at 199 and gives sample 1199. The inner max keeps the clamp's upper
        // bound from falling below its lower one for an empty segment.
        int64_t k =
            static_cast<int64_t>(seg.First) + std::clamp<int64_t>(position, 0, std::max(seg.Count - 1, 0));
        // A segment may claim samples past the end of the recording, so the index is bounded once
        // more before it reads SampleTimes.
        k = std::clamp<int64_t>(k, 0, recording.SampleCount - 1);
        t = static_cast<float>(recording.SampleTimes[k] * 0.001);
        // The unscaled double is kept for the time stamp of a repeated fault, because t has been
        // rounded to a float in milliseconds.
        stampUs = recording.SampleTimes[k];
        sample = static_cast<int32_t>(k);
    }
    FoundEvent event = EventOf(eventKind, tripPhases, contact, findings);
    event.Segment = segment;
    event.Sample = sample;
    event.TimeMs = t;
    // A negative contact, meaning that no contact belongs to the event, gives state 0.
    event.State = ContactState(recording, contact, sample);
    results.Events.Events.push_back(event);
    std::FILE* f = results.ReportFile.get();
    const bool firstFault = findings.FaultCount <= 1;
    FaultSummary& s = results.Records.Summary;
    BriefReportRecord& brief = results.Records.Brief;

    switch (eventKind) {
        case kFaultStart:
            if (firstFault) {
                PrintC(f, "    %s%3.1f ms\r\n", caption, t);
                brief.RET = t;
                // The first fault is stamped with the recording's trigger time as it stands; t is
                // not added to it.
                std::memcpy(&s.TriggerTime, &recording.TriggerTime, sizeof(RecordTime));
            } else {
                PrintC(f, "    %s%4.1f ms\r\n", caption, t);
                // The time stamp counts from relative time 0, not from the trigger.
                findings.ShiftedTime =
                    velkorn::comtrade::ShiftPreciseTime(velkorn::comtrade::TimeOfRelativeZero(recording),
                                                        velkorn::comtrade::StampOffsetUs(stampUs))
                        .time;
                std::memcpy(&s.RepeatedFaultTime, &findings.ShiftedTime, sizeof(RecordTime));
            }
            break;
        case kSingleTrip:
        case kThreeTrip:
            PrintC(f, "    %s%4.1f ms\r\n", caption, t);
            break;
        case kBreakerTrip:
            PrintC(f, "    %s%4.1f ms\r\n", caption, t);
            if (firstFault) {
                // Only the first fault's trip sets this time. The reclosure case reads it from the
                // findings later, so it has to survive between the two calls.
                findings.BreakerTripTime = t;
                // Zero trip phases print no line and leave the phase fields of both records as
                // they were.
                if (tripPhases != 0) {
                    PrintC(f, report_text::kTripPhasesLine, TripPhaseName(tripPhases));
                    s.TripPhases = static_cast<uint16_t>(tripPhases);
                    CopyGbkField(brief.JPT, sizeof(brief.JPT), TripPhaseName(tripPhases));
                }
            } else if (tripPhases != 0) {
                PrintC(f, report_text::kRepeatedTripPhasesLine, TripPhaseName(tripPhases));
                s.RepeatedTripPhases = static_cast<uint16_t>(tripPhases);
            }
            break;
        case kReclosure:
            PrintC(f, "    %s%4.1f ms\r\n", caption, t);
            // The delay is in milliseconds: a trip at 60.2 and a reclosure at 1060.9 differ by
            // 1000.7 before the conversion to an integer.
            s.RecloseDelay = TruncateToInt32(t - findings.BreakerTripTime);
            break;
        default:
            break;
    }
}

void ReportFaultPhases(const Findings& findings, AnalysisResults& results) {
    FaultSummary& summary = results.Records.Summary;
    BriefReportRecord& brief = results.Records.Brief;
    // The summary and the event carry this bit code, while the names and the phrase are looked up
    // with the findings' own FaultType.
    const int32_t code = FaultTypeBitCode(findings.FaultType);
    if (code != 0) {
        summary.FaultTypeCode = code;
        brief.Grounded = FaultTypeGrounded(findings.FaultType) ? 1 : 0;
        CopyGbkField(brief.Phrase, sizeof(brief.Phrase), FaultTypePhrase(findings.FaultType));
        CopyGbkField(brief.FPT, sizeof(brief.FPT), FaultTypeName(findings.FaultType));
        PrintC(results.ReportFile.get(), report_text::kFaultPhasesLine, FaultTypeName(findings.FaultType));
        NoteFaultType(code, results);
    } else {
        // Without a code no report line is printed and the logged fault start keeps the type it
        // has.
        summary.FaultTypeCode = 0;
        CopyGbkField(brief.FPT, sizeof(brief.FPT), FaultTypeName(0));
    }
}

// Unlike the first fault's report, this one prints its line and stores its code even when the code
// is 0. The repeated fault's start must already be logged, or the code would land on an earlier
// start.
void ReportRepeatedFaultPhases(const Findings& findings, AnalysisResults& results) {
    FaultSummary& summary = results.Records.Summary;
    summary.RepeatedFault = 1;
    PrintC(results.ReportFile.get(), report_text::kRepeatedFaultPhasesLine,
           FaultTypeName(findings.FaultType));
    summary.RepeatedFaultTypeCode = FaultTypeBitCode(findings.FaultType);
    NoteFaultType(summary.RepeatedFaultTypeCode, results);
}

void ReportFaultEndLine(const Recording& recording, const Findings& findings, AnalysisResults& results,
                        const char* format, int32_t segment, int64_t endSample) {
    // The time is asked for with the position as given, while the event's sample index is bounded
    // below.
    const float t = SampleTimeMs(recording, endSample);
    PrintC(results.ReportFile.get(), format, static_cast<double>(t));
    FoundEvent e;
    e.Kind = VELKORN_EVENT_FAULT_END;
    e.Fault = findings.FaultCount;
    e.Segment = segment;
    // In a recording of 4800 samples an end at 5000 is stored as 4799. The inner max makes an
    // empty recording give 0 instead of an upper bound of -1.
    e.Sample =
        static_cast<int32_t>(std::clamp<int64_t>(endSample, 0, std::max(recording.SampleCount - 1, 0)));
    e.TimeMs = t;
    results.Events.Events.push_back(e);
}

// A first fault gets the groups before, at and one cycle after the inception, and fills the brief
// record's blocks; a repeated fault gets the one-cycle-after group alone.
void ReportCycleValues(const SegmentWork& work, const LineModel& line, const Findings& findings,
                       AnalysisResults& results) {
    BriefReportRecord& brief = results.Records.Brief;
    std::FILE* f = results.ReportFile.get();
    // Without a record of the faulted unit every current counts as recorded, so none is left out
    // of the report.
    const uint16_t presence =
        findings.FaultedUnitRecord ? findings.FaultedUnitRecord->currentPresence : kPresenceAll;
    const CycleValues values =
        ComputeCycleValues(work, line, findings.DisturbanceStart, findings.FaultCount <= 1);
    // Letters, presence bits and slots run in parallel: index q picks the letter, the bit, and the
    // slot q places after the group's first.
    static const char kLetters[4] = {'A', 'B', 'C', 'N'};
    static const uint16_t kPresenceBit[4] = {kPresenceIa, kPresenceIb, kPresenceIc, kPresenceFourth};

    // The voltages, or the recorded currents, of one position: primary and secondary RMS.
    auto writeGroup = [&](const char* title, size_t indent, bool voltage, const SlotValues& at) {
        const std::string blanks(indent, ' ');
        const int firstSlot = voltage ? kUa : kIa;
        for (int q = 0; q < 4; ++q) {
            // Voltages are printed regardless of the presence bits, which describe currents only.
            if (!voltage && !(presence & kPresenceBit[q])) continue;
            // The title becomes part of the format string, so a percent sign in it would be read
            // as a conversion. The tail has to take the primary value first and the secondary
            // second.
            const std::string format =
                (q == 0 ? std::string(title) : blanks) + kLetters[q] +
                (voltage ? report_text::kVoltageValueTail : report_text::kCurrentValueTail);
            PrintC(f, format.c_str(), at.primary[firstSlot + q],
                   static_cast<double>(at.secondary[firstSlot + q]));
        }
    };
    // Copies 16 doubles, 128 bytes where a double has eight, so each destination block must have
    // at least that room.
    auto store = [](double* block, const SlotValues& at) {
        const std::array<double, 16> values = BriefCycleBlock(at);
        std::memcpy(block, values.data(), sizeof(double) * values.size());
    };
    // The B, C and N lines start with blanks as wide as the group's title.
    const size_t normalIndent = 34, repeatedIndent = 38;

    // Without a pre-fault cycle these groups are omitted and the brief record's first block is
    // left untouched.
    if (values.firstFault && values.hasBefore) {
        writeGroup(report_text::kVoltageBeforeTitle, normalIndent, true, values.before);
        writeGroup(report_text::kCurrentBeforeTitle, normalIndent, false, values.before);
        store(brief.CycBefort, values.before);
    }
    if (!values.firstFault) {
        writeGroup(report_text::kVoltageRepeatedAfterTitle, repeatedIndent, true, values.oneCycleAfter);
        writeGroup(report_text::kCurrentRepeatedAfterTitle, repeatedIndent, false, values.oneCycleAfter);
        // Leaving here keeps the first fault's blocks and cycle reference from being overwritten
        // by a repeated fault.
        return;
    }
    writeGroup(report_text::kVoltageAtTitle, normalIndent, true, values.at);
    writeGroup(report_text::kCurrentAtTitle, normalIndent, false, values.at);
    writeGroup(report_text::kVoltageAfterTitle, normalIndent, true, values.oneCycleAfter);
    writeGroup(report_text::kCurrentAfterTitle, normalIndent, false, values.oneCycleAfter);
    store(brief.Cyc1After, values.oneCycleAfter);
    // The second cycle's values are stored in the brief record but not printed.
    store(brief.Cyc2After, values.twoCyclesAfter);
    // A steady phasor of the line frequency turns by 360 degrees a period from one position to
    // the next, so the pre-fault Ua's angle, carried to each block's position, is its reference.
    EventLog& log = results.Events;
    // The exact period may be a fraction of a sample off the whole count, an error that would grow
    // with the distance between positions; the whole count serves only when no period is set.
    const double period =
        work.Cycle.period > 0.0 ? work.Cycle.period : static_cast<double>(work.SamplesPerCycle);
    // The reference needs a pre-fault angle to start from and a positive period to divide by;
    // otherwise all three angles are set to 0.
    log.CycleReferenceKnown = values.hasBefore && period > 0.0 ? 1 : 0;
    const SlotValues* blocks[3] = {&values.before, &values.oneCycleAfter, &values.twoCyclesAfter};
    // With a pre-fault angle of 30 degrees at position 100 and a period of 80, a block at position
    // 200 gets 30 + 360 * 100 / 80 = 480 degrees; the result is not reduced to one turn. The first
    // block gets the pre-fault angle itself.
    for (int k = 0; k < 3; ++k)
        log.CycleReferenceDeg[k] =
            log.CycleReferenceKnown
                ? values.before.angle[kUa] + 360.0 * (blocks[k]->position - values.before.position) / period
                : 0.0;
}

}  // namespace velkorn::lineanalysis
