// What an analysis found besides its records, as the library hands it back (Velkorn_Analyse):
// its events with the names the tool shows, the switch changes, the start reason, the analysed
// frequency and where a located fault lies.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "velkorn.h"

struct FindingEvent {
    // "fault start", "repeated fault start", "protection trip (single-pole)",
    // "protection trip (three-pole)", "fault end", "current interrupted" (the line's current
    // stopped at the fault end), "breaker operation" (a breaker position contact), "reclosure"
    std::string what;
    double timeMs = 0;  // ms after the recording's time zero, to the tenth the report states
    int segment = 0;    // 1-based sampling segment
    VelkornEvent data{};
};

// A moment the events name: ms after the recording's time zero, its sample of the recording
// and its 1-based segment.
struct EventMoment {
    double timeMs = 0;
    int sample = 0;
    int segment = 0;
};

// The first fault as its events tell it: the one account every output of the tool gives.
struct FaultStory {
    std::optional<EventMoment> start;               // the first fault start
    std::optional<EventMoment> end;                 // its fault end event (sample-exact)
    std::optional<EventMoment> currentInterrupted;  // its line current stopped (no contact)
    int32_t classifiedType = 0;                     // the fault-type code its start was classified as
    double durationMs = 0;  // end less start, the exact times stated to the tenth (0 without an end)
    // Phases its protection tripped, from the trip contacts (A = 8, B = 4, C = 2), and which
    // contact said so: "three-pole trip contact" or "phase trip contacts"; 0 and empty for none.
    unsigned tripPhases = 0;
    std::string tripFrom;
    // Its breaker operations, from the breaker position contacts (phases as the poles).
    std::vector<EventMoment> breakerOperations;
    unsigned breakerPhases = 0;
};

struct AnalysisFindings {
    // The first fault as its events tell it (StoryOf the events).
    FaultStory story;
    std::vector<FindingEvent> events;
    std::vector<VelkornSwitchChange> switchChanges;
    std::string startReason;  // the report's own sentence (UTF-8), empty when it states none
    // The line frequency the analysis took its cycles at, stated for any frequency but 50 Hz
    // (as the report states it); 0 otherwise.
    double lineFrequencyHz = 0;
    // Where a fault judged off the line lies: "beyond the far bus" or "behind the relay"; empty
    // for a fault on the line (or none located).
    std::string faultSide;
    // Why the fault was not located, when it could not be; empty otherwise.
    std::string noLocation;
    // An evolving fault: its first and later types ("A-N", "A-B-N") and when it took the later one.
    struct Evolution {
        std::string firstType, laterType;
        double timeMs = 0;        // ms after the recording's time zero
        double afterStartMs = 0;  // ms after the fault start
    };
    std::optional<Evolution> evolution;
    // A possible cross-country fault: each ground loop ("A-N", "B-N", "C-N") with its distance.
    struct GroundLoop {
        std::string loop;
        double distanceKm = 0;
    };
    std::vector<GroundLoop> crossCountryLoops;
    // The pre-fault Ua's angle carried to the brief record's CycBefort, Cyc1After and Cyc2After
    // (degrees); none when the cycle before the fault was not read.
    std::optional<std::array<double, 3>> cycleReferenceDeg;
    // Each location method's distance over each located fault (when the analysis was asked to
    // keep them): point k at recording sample firstSample + k, NaN where the loop gave none; the
    // points [windowBegin, windowEnd) averaged to distanceKm.
    struct LocationCurve {
        std::string method;  // "A", "B", "C"
        int fault = 0;       // 1-based
        int firstSample = 0;
        int windowBegin = 0, windowEnd = 0;
        double distanceKm = 0;
        std::vector<double> km;
    };
    std::vector<LocationCurve> locationCurves;
};

// The brief record's cycle blocks as phasors whose angles are referred to the pre-fault Ua.
struct CyclePhasor {
    const char* quantity;  // "Ia", "Ib", "Ic", "3I0", "Ua", "Ub", "Uc", "3U0"
    const char* unit;      // of the RMS value: secondary "A" or "V"
    double rms = 0;
    std::optional<double> angleDeg;  // in (-180, 180], referred to the pre-fault Ua; none unknown
};
// which 0: CycBefort, 1: Cyc1After, 2: Cyc2After; packedBlock the record's 16 numbers (RMS and
// angle of each quantity), read by copy since the record is packed.
std::array<CyclePhasor, 8> CyclePhasorsOf(const void* packedBlock, int which,
                                          const AnalysisFindings& findings);
// The names of the blocks under the JSON's "cyclePhasors": "before", "oneCycleAfter", "twoCyclesAfter".
const char* CycleBlockName(int which);

// The story of the first fault of events in the order found (no start: nothing found).
FaultStory StoryOf(const std::vector<FindingEvent>& events);

// What the analysis found, in words: "no fault", "fault on the line", "external fault (beyond the
// far bus)", "fault found, not located (...)", "start-reason analysis, no fault type classified".
std::string FaultVerdict(int32_t faultTypeCode, const AnalysisFindings& findings);
// "A-N (code 1)" or, where the record holds 0 beside a found fault, the type the fault start
// was classified as with what the 0 means.
std::string FaultTypeWords(int32_t faultTypeCode, const AnalysisFindings& findings);
// The phases the protection tripped with the contact that says so, or why there are none:
// "ABC (three-pole trip contact)", "none: no trip contact moved".
std::string TrippedPhasesWords(const FaultStory& story);
// The phases of a trip or breaker event (a three-pole trip: ABC); 0 for any other event.
unsigned EventPhases(const VelkornEvent& e);
// Which contact gave the tripped phases, or why there are none ("none: no trip contact moved").
std::string TripSourceWords(const FaultStory& story);
// The breaker as its position contacts tell it: "ABC at 170.0 ms (position contacts)", or
// "no position contact changed".
std::string BreakerWords(const FaultStory& story);
// What an empty TripPhases (a record field filled from the breaker position contacts) means.
std::string EmptyTripPhasesMeaning();

// The findings of an analysis handle (its events in the order the analysis found them).
AnalysisFindings FindingsOf(const VelkornAnalysis* analysis);
