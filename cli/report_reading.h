// What a person looks for in the text report, found by the captions the library writes: the
// event times of every segment and the start reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ReportEvent {
    std::string what;   // "fault start", "repeated fault start", "protection trip (single-pole)",
                        // "protection trip (three-pole)", "fault end", "breaker trip", "reclosure"
    double timeMs = 0;  // ms after the recording's time zero
    int segment = 0;    // 1-based sampling segment of the report
};

// An evolving fault as the report names it: its first and later types ("A-N", "A-B-N") and when
// it took the later one.
struct ReportEvolution {
    std::string firstType, laterType;
    double timeMs = 0;        // ms after the recording's time zero
    double afterStartMs = 0;  // ms after the fault start
};

// One ground loop's distance of a possible cross-country fault.
struct ReportGroundLoop {
    std::string loop;  // "A-N", "B-N", "C-N"
    double distanceKm = 0;
};

struct ReportFindings {
    std::vector<ReportEvent> events;
    std::string startReason;  // the report's own sentence (UTF-8), empty when it states none
    // The line frequency the analysis took its cycles at, when the report states one (it does
    // for every frequency but 50 Hz); 0 otherwise.
    double lineFrequencyHz = 0;
    // Where a fault judged off the line lies: "beyond the far bus" or "behind the relay"; empty
    // for a fault on the line (or none located).
    std::string faultSide;
    // Why the fault was not located, when the report says it could not be; empty otherwise.
    std::string noLocation;
    // The first fault's evolution, when the report names one.
    std::optional<ReportEvolution> evolution;
    // The two ground loops' distances of a two-phase-to-ground fault the report calls a possible
    // cross-country fault (the first it does); empty otherwise.
    std::vector<ReportGroundLoop> crossCountryLoops;
};

// reportUtf8: the report decoded from GBK.
ReportFindings ReadReportFindings(const std::string& reportUtf8);
