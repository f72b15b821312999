/*
 * Turns the library's analysis handle into findings and words that a person or script can read.
 * FindingsOf copies events, switch changes and location curves out of the handle, rounding many
 * figures to the precision of the report, and StoryOf condenses the events into the course of the
 * first fault. The wording functions then combine that story with the record's fault type code, so
 * they need findings that are already filled. CyclePhasorsOf takes its values from a block of the
 * record and only the reference angles from the findings. No state is kept between calls.
 */
#include "analysis_findings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "record_names.h"
#include "text_encoding.h"

namespace {

// A value as the report writes it (printf format), read back: the figure a person reads there.
double AsStated(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    // 12.345 with "%.1f" becomes 12.3. If nothing can be parsed, from_chars leaves the unrounded
    // value in place. snprintf returns the length it wanted to write, so the end is limited to the
    // buffer.
    double stated = value;
    if (n > 0) std::from_chars(text, text + std::min<int>(n, sizeof text - 1), stated);
    return stated;
}

// The name of a start depends on the calls before: the first start of either kind is "fault start"
// and later ones are repeated. The caller therefore passes one flag through all events in their
// order.
const char* NameOf(const VelkornEvent& e, bool& firstStart) {
    switch (e.Kind) {
        case VELKORN_EVENT_FAULT_START:
        case VELKORN_EVENT_REPEATED_FAULT: {
            const bool first = firstStart;
            firstStart = false;
            return first ? "fault start" : "repeated fault start";
        }
        case VELKORN_EVENT_PROTECTION_TRIP:
            return e.Flags & VELKORN_EVENT_FLAG_THREE_POLE ? "protection trip (three-pole)"
                                                           : "protection trip (single-pole)";
        case VELKORN_EVENT_FAULT_END:
            return "fault end";
        case VELKORN_EVENT_CURRENT_INTERRUPTED:
            return "current interrupted";
        case VELKORN_EVENT_BREAKER_OPERATION:
            return "breaker operation";
        case VELKORN_EVENT_RECLOSURE:
            return "reclosure";
        default:
            return "event";
    }
}

std::string Fixed1(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

EventMoment MomentOf(const FindingEvent& e) { return {e.timeMs, e.data.Sample, e.segment}; }

}  // namespace

// The mask 14 is bits 1 to 3, the three phases. A three-pole trip counts as all of them whatever
// its Phases field says; other events have stray bits removed, so 5 becomes 4.
unsigned EventPhases(const VelkornEvent& e) {
    if (e.Kind == VELKORN_EVENT_PROTECTION_TRIP && (e.Flags & VELKORN_EVENT_FLAG_THREE_POLE)) return 14u;
    if (e.Kind == VELKORN_EVENT_PROTECTION_TRIP || e.Kind == VELKORN_EVENT_BREAKER_OPERATION)
        return static_cast<unsigned>(e.Phases) & 14u;
    return 0;
}

// Relies on the order of the events: those before the first fault start are passed over. The first
// start, end and interruption are kept, while trip phases and breaker operations accumulate.
FaultStory StoryOf(const std::vector<FindingEvent>& events) {
    FaultStory story;
    double startExactMs = 0;
    for (const FindingEvent& e : events) {
        const int32_t kind = e.data.Kind;
        if (kind == VELKORN_EVENT_FAULT_START && !story.start) {
            story.start = MomentOf(e);
            // The duration is formed from unrounded times and rounded once. A start at 10.04 and
            // an end at 50.06 give 40.0 ms, where the rounded 10.0 and 50.1 would give 40.1.
            startExactMs = e.data.TimeMs;
            story.classifiedType = e.data.FaultType;
            continue;
        }
        // The first fault's own events (a reclosure belongs to the fault it recloses onto).
        if (!story.start || e.data.Fault != 1) continue;
        if (kind == VELKORN_EVENT_FAULT_END && !story.end) {
            story.end = MomentOf(e);
            story.durationMs = AsStated("%.1f", e.data.TimeMs - startExactMs);
        }
        if (kind == VELKORN_EVENT_CURRENT_INTERRUPTED && !story.currentInterrupted)
            story.currentInterrupted = MomentOf(e);
        if (kind == VELKORN_EVENT_PROTECTION_TRIP) {
            story.tripPhases |= EventPhases(e.data);
            // A three-pole contact names the source whichever trip comes first: it overwrites the
            // phase contacts, which only fill an empty text.
            if (e.data.Flags & VELKORN_EVENT_FLAG_THREE_POLE)
                story.tripFrom = "three-pole trip contact";
            else if (story.tripFrom.empty())
                story.tripFrom = "phase trip contacts";
        }
        if (kind == VELKORN_EVENT_BREAKER_OPERATION) {
            story.breakerOperations.push_back(MomentOf(e));
            story.breakerPhases |= EventPhases(e.data);
        }
    }
    return story;
}

// The order of the tests decides. A missing location or a known side is stated even when the code
// is 0, and only a classified fault with neither is called external because of its 0.
std::string FaultVerdict(int32_t code, const AnalysisFindings& findings) {
    const FaultStory& story = findings.story;
    if (code == 2048) return "start-reason analysis, no fault type classified";
    if (!story.start) return "no fault";
    if (code == 0 && story.classifiedType == 0) return "disturbance found, no fault type classified";
    if (!findings.noLocation.empty()) return "fault found, not located (" + findings.noLocation + ")";
    if (!findings.faultSide.empty()) return "external fault (" + findings.faultSide + ")";
    // The record's 0 beside a fault start: the fault was located outside the plausible range.
    if (code == 0) return "external fault (located outside the line's plausible range)";
    return "fault on the line";
}

// A code of 0 can still hide a classified fault, so the type found at the fault start is named
// with the verdict that explains the 0.
std::string FaultTypeWords(int32_t code, const AnalysisFindings& findings) {
    const FaultStory& story = findings.story;
    const std::string coded = std::string(FaultTypeCodeName(code)) + " (code " + std::to_string(code) + ")";
    if (code != 0) return coded;
    if (!story.start) return "none: no fault found (code 0)";
    const std::string verdict = FaultVerdict(code, findings);
    if (story.classifiedType == 0) return "not classified: " + verdict + " (code 0)";
    return std::string(FaultTypeCodeName(story.classifiedType)) + ": " + verdict + " (the record's code 0)";
}

std::string TripSourceWords(const FaultStory& story) {
    // The phases decide, not the text: a trip event without phase bits sets tripFrom but still
    // reads as none.
    return story.tripPhases ? story.tripFrom : "none: no trip contact moved";
}

std::string TrippedPhasesWords(const FaultStory& story) {
    if (story.tripPhases == 0) return TripSourceWords(story);
    return PhaseLetters(story.tripPhases) + " (" + story.tripFrom + ")";
}

std::string BreakerWords(const FaultStory& story) {
    if (story.breakerOperations.empty()) return "no position contact changed";
    // The letters cover every breaker operation of the first fault, but the time is that of the
    // first one.
    return PhaseLetters(story.breakerPhases) + " at " + Fixed1(story.breakerOperations.front().timeMs) +
           " ms (position contacts)";
}

// The block is 16 doubles, an RMS value and an angle for each quantity. It is copied out because a
// packed record need not align them.
std::array<CyclePhasor, 8> CyclePhasorsOf(const void* packedBlock, int which,
                                          const AnalysisFindings& findings) {
    double block[16];
    std::memcpy(block, packedBlock, sizeof block);
    // The record's order; the fourth of each kind is the sum of the three phases.
    static const char* const kQuantities[8] = {"Ia", "Ib", "Ic", "3I0", "Ua", "Ub", "Uc", "3U0"};
    std::array<CyclePhasor, 8> phasors{};
    for (int q = 0; q < 8; ++q) {
        CyclePhasor& p = phasors[q];
        p.quantity = kQuantities[q];
        p.unit = q < 4 ? "A" : "V";
        p.rms = block[2 * q];
        // Without a reference angle for this block the RMS value is still given and the angle
        // stays unset.
        if (!findings.cycleReferenceDeg || which < 0 || which > 2) continue;
        // fmod leaves a value between -360 and 360, so one turn at most brings it into the range
        // above -180 up to 180. An angle of 170 against a reference of -150 gives 320, then -40.
        double a = std::fmod(block[2 * q + 1] - (*findings.cycleReferenceDeg)[which], 360.0);
        if (a <= -180.0) a += 360.0;
        if (a > 180.0) a -= 360.0;
        p.angleDeg = AsStated("%.3f", a);
    }
    return phasors;
}

const char* CycleBlockName(int which) {
    static const char* const kNames[3] = {"before", "oneCycleAfter", "twoCyclesAfter"};
    return which >= 0 && which < 3 ? kNames[which] : "";
}

std::string EmptyTripPhasesMeaning() { return "not recorded: no breaker contact channel changed"; }

// A null analysis or a failed query gives empty findings. Further on, an event, switch change or
// curve that cannot be read is left out and the rest are kept.
AnalysisFindings FindingsOf(const VelkornAnalysis* analysis) {
    AnalysisFindings f;
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    if (!analysis || Velkorn_GetAnalysisInfo(analysis, &info) != VELKORN_OK) return f;
    bool firstStart = true;
    for (int32_t i = 0; i < info.EventCount; ++i) {
        VelkornEvent e;
        std::memset(&e, 0, sizeof e);
        e.StructSize = sizeof e;
        if (Velkorn_GetEvent(analysis, i, &e) != VELKORN_OK) continue;
        // Segments count from 1 in the findings and from 0 in the library. The untouched event
        // goes along because StoryOf needs its exact time.
        f.events.push_back({NameOf(e, firstStart), AsStated("%.1f", e.TimeMs), e.Segment + 1, e});
    }
    f.story = StoryOf(f.events);
    for (int32_t i = 0; i < info.SwitchChangeCount; ++i) {
        VelkornSwitchChange c;
        std::memset(&c, 0, sizeof c);
        c.StructSize = sizeof c;
        if (Velkorn_GetSwitchChange(analysis, i, &c) == VELKORN_OK) f.switchChanges.push_back(c);
    }
    // The text may fill its array without a terminating zero, so its length is bounded by the
    // array.
    f.startReason =
        GbkToUtf8(std::string(info.StartReason, strnlen(info.StartReason, sizeof info.StartReason)));
    // Stated only when it differs from the nominal 50 Hz; 0 or less counts as not known.
    if (info.AnalysedFrequencyHz > 0 && info.AnalysedFrequencyHz != 50.0)
        f.lineFrequencyHz = AsStated("%g", info.AnalysedFrequencyHz);
    // Any other side leaves the text empty, which FaultVerdict takes as no known external side.
    if (info.FaultSide == VELKORN_SIDE_BEYOND_FAR_BUS) f.faultSide = "beyond the far bus";
    if (info.FaultSide == VELKORN_SIDE_BEHIND_RELAY) f.faultSide = "behind the relay";
    if (info.EvolutionFirstType != 0)
        f.evolution = AnalysisFindings::Evolution{
            FaultTypeCodeName(info.EvolutionFirstType), FaultTypeCodeName(info.EvolutionLaterType),
            AsStated("%.1f", info.EvolutionMs), AsStated("%.1f", info.EvolutionAfterStartMs)};
    if (info.CrossCountryLoop[0] != 0)
        for (int k = 0; k < 2; ++k)
            f.crossCountryLoops.push_back(
                {FaultTypeCodeName(info.CrossCountryLoop[k]), AsStated("%.3f", info.CrossCountryKm[k])});
    if (info.CycleReferenceKnown)
        f.cycleReferenceDeg = std::array<double, 3>{info.CycleReferenceDeg[0], info.CycleReferenceDeg[1],
                                                    info.CycleReferenceDeg[2]};
    if (info.NotLocated) f.noLocation = "this end feeds too little current into the fault's loop";
    for (int32_t i = 0; i < info.LocationCurveCount; ++i) {
        VelkornLocationCurve c;
        std::memset(&c, 0, sizeof c);
        c.StructSize = sizeof c;
        // A negative count is refused here because converting it to size_t below would ask for an
        // enormous array.
        if (Velkorn_GetLocationCurve(analysis, i, &c) != VELKORN_OK || c.PointCount < 0) continue;
        AnalysisFindings::LocationCurve curve;
        curve.method.assign(c.Method, strnlen(c.Method, sizeof c.Method));
        curve.fault = c.Fault;
        curve.firstSample = c.FirstSample;
        curve.windowBegin = c.WindowBegin;
        curve.windowEnd = c.WindowEnd;
        curve.distanceKm = c.DistanceKm;
        curve.km.resize(static_cast<size_t>(c.PointCount));
        // A curve is added only after all its points were read, so none is stored half filled.
        if (Velkorn_ReadLocationCurve(analysis, i, 0, c.PointCount, curve.km.data()) != VELKORN_OK) continue;
        f.locationCurves.push_back(std::move(curve));
    }
    return f;
}
