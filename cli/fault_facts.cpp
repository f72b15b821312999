/*
 * Turns the results of an analysis into labelled texts in a fixed order of display. FaultFacts
 * draws on the summary, the brief record and the event story, and leaves out several facts when
 * their source is absent, so a reader must find a fact by its label and not by its position. The
 * small text functions are shared with other output, which keeps the names of types, times and
 * methods the same there.
 */
#include "fault_facts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "iso_time.h"
#include "record_names.h"
#include "text_encoding.h"

namespace {

// Rounds to the given decimals: 12.3456 with 3 gives "12.346".
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

std::string FaultTypeText(int32_t code) {
    return std::string(FaultTypeCodeName(code)) + " (code " + std::to_string(code) + ")";
}

std::string TimeText(const VelkornRecordTime& t) {
    const auto iso = IsoTime(t);
    if (!iso) return "-";
    std::string s = *iso;
    // The date takes ten characters, so index 10 is the separator between date and time.
    s[10] = ' ';
    return s;
}

std::string DistanceMethodName(const AnalysisResult& r) {
    // The count is held to the size of the array, so neither a negative nor an oversized one leads
    // to a read outside it.
    const int32_t n = std::clamp(r.estimates.count, 0, VELKORN_ESTIMATE_CAPACITY);
    for (int32_t k = 0; k < n; ++k)
        if (strncmp(r.estimates.estimates[k].method, "C", sizeof r.estimates.estimates[k].method) == 0)
            return "C";
    return LocationMethodName(r.flags);
}

std::vector<Fact> FaultFacts(const AnalysisResult& r, const AnalysisFindings& findings) {
    std::vector<Fact> facts;
    const VelkornFaultSummary& s = r.summary;
    const VelkornBriefRecord& b = r.brief;
    const FaultStory& story = findings.story;
    const int32_t code = s.FaultTypeCode;
    facts.push_back({"found", FaultVerdict(code, findings)});
    std::string type = FaultTypeWords(code, findings);
    if (r.haveBrief && b.Phrase[0])
        type += ", phases " + GbkFieldToUtf8(b.Phrase, sizeof b.Phrase) + (b.Grounded ? " to ground" : "");
    facts.push_back({"fault type", type});
    // Codes 0 and 2048 both count as no fault here. The type is still listed for them, but
    // distance, evolution and cross-country are not. IsFault in cli/fault_picture.cpp makes the
    // same distinction and must change together with this.
    const bool fault = code != 0 && code != 2048;
    // Start, end and duration as the events give them, to the sample.
    if (story.start) {
        std::string start = Fixed(story.start->timeMs, 1) + " ms after time zero (sample " +
                            std::to_string(story.start->sample) + ")";
        // The event time is relative, in milliseconds; the absolute time comes from adding it to
        // the brief record's StartTime, so without a brief record only the relative time is shown.
        if (r.haveBrief) {
            const VelkornRecordTime zero = b.StartTime;
            if (auto absolute = IsoTimeAfter(zero, story.start->timeMs)) {
                (*absolute)[10] = ' ';
                start += ", " + *absolute;
            }
        }
        facts.push_back({"fault start", start});
    }
    // A duration needs both events; with a start alone, neither the end nor the duration is
    // listed.
    if (story.start && story.end) {
        facts.push_back({"fault end", Fixed(story.end->timeMs, 1) + " ms (sample " +
                                          std::to_string(story.end->sample) + ", the fault end event)"});
        facts.push_back({"duration", Fixed(story.durationMs, 1) + " ms"});
    }
    if (story.currentInterrupted)
        facts.push_back({"current stopped", Fixed(story.currentInterrupted->timeMs, 1) +
                                                " ms (the line's current interrupted)"});
    // A stated reason for not locating goes before the number: the summary's Distance is then not
    // shown at all.
    if (fault && !findings.noLocation.empty()) {
        facts.push_back({"distance", "not located: " + findings.noLocation});
    } else if (fault) {
        std::string where = Fixed(s.Distance, 3) + " km from the station, method " + DistanceMethodName(r);
        if (r.haveBrief) {
            // The side is known only from the brief record. Text other than these two words adds
            // nothing to the distance.
            const std::string range = GbkFieldToUtf8(b.Range, sizeof b.Range);
            if (range == "InSide")
                where += ", inside the line";
            else if (range == "OutSide")
                where += ", outside the line" +
                         (findings.faultSide.empty() ? "" : " (" + findings.faultSide + ")");
        }
        facts.push_back({"distance", where});
    }
    if (fault && findings.evolution) {
        const AnalysisFindings::Evolution& e = *findings.evolution;
        facts.push_back({"evolution", e.firstType + " became " + e.laterType + " at " + Fixed(e.timeMs, 1) +
                                          " ms (" + Fixed(e.afterStartMs, 1) +
                                          " ms after the start), located as " + e.firstType});
    }
    if (fault && !findings.crossCountryLoops.empty()) {
        std::string loops;
        for (const AnalysisFindings::GroundLoop& loop : findings.crossCountryLoops)
            loops += (loops.empty() ? "" : ", ") + loop.loop + " loop " + Fixed(loop.distanceKm, 3) + " km";
        facts.push_back({"cross-country", "possible (the ground loops disagree): " + loops});
    }
    if (story.start) {
        facts.push_back({"tripped phases", TrippedPhasesWords(story)});
        facts.push_back({"breaker", BreakerWords(story)});
        // A zero here is explained in words instead of left blank, as the trips listed just above
        // come from the events and can differ from this recorded field.
        const unsigned recorded = s.TripPhases;
        facts.push_back({"TripPhases", recorded ? PhaseLetters(recorded) : EmptyTripPhasesMeaning()});
    }
    // With a brief record the absence of a reclosure can be stated as "none". Without one, a zero
    // delay proves nothing, so the fact is left out.
    if (r.haveBrief) {
        facts.push_back({"reclosure", b.CHZ ? "at " + Fixed(b.CHZTime, 1) + " ms, " +
                                                  std::to_string(s.RecloseDelay) +
                                                  " ms after the fault was cleared"
                                            : "none"});
    } else if (s.RecloseDelay) {
        facts.push_back({"reclosure", std::to_string(s.RecloseDelay) + " ms after the fault was cleared"});
    }
    // This fact is written in both cases, unlike the third fault below, which appears only when
    // its code is not zero.
    if (s.RepeatedFault) {
        const VelkornRecordTime at = s.RepeatedFaultTime;
        const unsigned repeatedTrip = s.RepeatedTripPhases;
        facts.push_back({"repeated fault",
                         FaultTypeText(s.RepeatedFaultTypeCode) + " at " + Fixed(s.RepeatedDistance, 3) +
                             " km, starting " + TimeText(at) + ", tripped phases " +
                             (repeatedTrip ? PhaseLetters(repeatedTrip) : std::string("none recorded"))});
    } else {
        facts.push_back({"repeated fault", "none"});
    }
    if (s.ThirdFaultTypeCode) facts.push_back({"third fault", FaultTypeText(s.ThirdFaultTypeCode)});
    return facts;
}
