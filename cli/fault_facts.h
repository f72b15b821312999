// The facts of an analysis's first fault as its events tell them, one label and value each: what
// was found, the type, start, end and duration to the sample, when the current stopped, the
// distance and where it lies, an evolving or cross-country fault, the trips from the trip
// contacts and the breaker from its position contacts, the reclosure and a repeated fault. The
// terminal's summary prints them as lines and the page shows them as its table, so both tell
// one story.
#pragma once

#include <string>
#include <vector>

#include "analysis_findings.h"
#include "analysis_run.h"

struct Fact {
    std::string label;
    std::string value;  // UTF-8
};

std::vector<Fact> FaultFacts(const AnalysisResult& result, const AnalysisFindings& findings);

// The method that gave the reported distance: "C" (the loop reactance) for a unit recorded on
// two phase currents (its estimates hold method C's), else the methods the flags choose ("A",
// "B", "A+B").
std::string DistanceMethodName(const AnalysisResult& result);

// "A-N (code 1)".
std::string FaultTypeText(int32_t code);
// "2026-03-01 10:00:00.000", or "-" for a time that is none.
std::string TimeText(const VelkornRecordTime& time);
