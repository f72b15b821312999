// What an analysis found besides its records, as the library hands it back (Velkorn_Analyse):
// its events with the names the tool shows, the switch changes, the start reason, the analysed
// frequency and where a located fault lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velkorn.h"

struct FindingEvent {
    // "fault start", "repeated fault start", "protection trip (single-pole)",
    // "protection trip (three-pole)", "fault end", "breaker trip", "reclosure"
    std::string what;
    double timeMs = 0;  // ms after the recording's time zero, to the tenth the report states
    int segment = 0;    // 1-based sampling segment
    VelkornEvent data{};
};

struct AnalysisFindings {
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
};

// The findings of an analysis handle (its events in the order the analysis found them).
AnalysisFindings FindingsOf(const VelkornAnalysis* analysis);
