// The analysis context: the owned parts of one single-ended analysis call and nothing else.
//
// Every export builds one context, the stage runner (driver/stage_runner.h) runs the stages
// on its parts in order and the context is destroyed before the call returns. Members own their
// memory, so every path out of a call releases everything.
#pragma once

#include "analysis/analysis_results.h"
#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "config/recorder_config.h"

// Each part has one owner: the stages that fill it are named beside it.
struct CFaultAnalyzer {
    CallOptions options;      // StoreOptions
    CompanionPaths paths;     // StoreOptions, MakeCompanionPaths
    Recording recording;      // the COMTRADE readers (comtrade/)
    RecorderConfig config;    // the .inf and .ext readers (config/)
    LineModel line;           // ComputeLineConstants, per analysed unit
    SegmentWork work;         // the segment signal and filter stages, per analysed segment
    Findings findings;        // the driver and the unit analyses
    AnalysisResults results;  // the records and the report stream
};
