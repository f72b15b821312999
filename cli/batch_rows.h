// The rows and the closing summary of a batch: one CSV row (fields named after the records'
// fields where they come from one) or one JSON line per recording.
#pragma once

#include <map>
#include <string>

#include "analysis_findings.h"
#include "analysis_run.h"

// The CSV header line and one row (each ending in "\n").
std::string CsvHeader();
std::string CsvRow(const std::string& shownPath, const AnalysisResult& result);
std::string JsonLine(const std::string& shownPath, const AnalysisResult& result,
                     const AnalysisFindings& findings);

// Counts for the summary.
class BatchSummary {
  public:
    void Add(const AnalysisResult& result);
    bool AllAnalysed() const { return failed_ == 0; }
    // "recordings read: ...", "faults by type: ...", "failures: ..." lines.
    std::string Text() const;

  private:
    size_t read_ = 0;
    size_t failed_ = 0;
    std::map<int32_t, size_t> faultTypes_;     // by FaultTypeCode of the analysed recordings (not 0)
    std::map<std::string, size_t> unclassed_;  // code 0, by what was found in words
    std::map<int32_t, size_t> statuses_;       // failing statuses
    size_t unconfigured_ = 0;
};
