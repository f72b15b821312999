// What an analysis found besides its records, as the library hands it back (Velkorn_Analyse):
// its events with the names the tool shows, the switch changes, the start reason, the analysed
// frequency and where a located fault lies.
#pragma once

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
};

// The findings of an analysis handle (its events in the order the analysis found them).
AnalysisFindings FindingsOf(const VelkornAnalysis* analysis);
