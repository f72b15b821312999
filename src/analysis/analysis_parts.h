// The context's parts as the analyses after the input stages see them: what they read, which
// no analysis changes once the recording and its configuration are read (the paths, the
// recording, the recorder configuration), and what they write.
// The stage runner forms both from the context; every step below it takes only these parts or
// fewer.
#pragma once

#include "analysis/analysis_results.h"
#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "config/recorder_config.h"

struct AnalysisInput {
    const CompanionPaths& paths;
    const Recording& recording;
    const RecorderConfig& config;
};

struct AnalysisState {
    // The call's options: the location methods narrow the caller's window to each fault's
    // segment, and a later method or fault starts from the narrowed window.
    CallOptions& options;
    LineModel& line;           // of the unit in hand
    SegmentWork& work;         // of the segment in hand
    Findings& findings;        // faults, starts, ends, types and distances found so far
    AnalysisResults& results;  // the two records and the report stream

    FaultSummary& Summary() const { return results.Records.Summary; }
    BriefReportRecord& Brief() const { return results.Records.Brief; }
    std::FILE* Report() const { return results.ReportFile.get(); }
};
