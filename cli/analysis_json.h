// One analysis as one JSON object: the status and its meaning, whether anything was analysed,
// both records under their own field names, the events and start reason of the report and the
// files written. The same object is a line of 'velkorn batch --jsonl'.
#pragma once

#include <string>

#include "analysis_findings.h"
#include "analysis_run.h"
#include "json_writer.h"

// shownPath: the path the user gave (batch --out analyses a staged copy at result.cfgPath).
void WriteAnalysisJson(JsonWriter& json, const AnalysisResult& result, const AnalysisFindings& findings,
                       const std::string& shownPath, bool withReportText);
// The files written, as [{"kind": ..., "path": ...}].
void WriteFilesJson(JsonWriter& json, const std::vector<WrittenFile>& files);

// The first fault as its events tell it ("fault": start, end, duration, current interruption,
// tripped phases from the trip contacts, breaker operations from the position contacts), null
// when no fault started.
void WriteFaultStoryJson(JsonWriter& json, const FaultStory& story);

// The location estimates as the JSON list of "locationEstimates": per estimate its method,
// distanceKm (null when not determinable) and bandKm ([low, high], null without a band).
void WriteLocationEstimatesJson(JsonWriter& json, const VelkornLocationEstimates& estimates);
