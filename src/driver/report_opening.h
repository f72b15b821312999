// Report opening: the working arrays every analysis shares, the brief record cleared, the text
// report beside the recording created (or appended to) with its header.
#pragma once

#include <cstdint>

#include "analysis/analysis_results.h"
#include "analysis/call_options.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::driver {

// Sizes work's arrays to the longest segment (VELKORN_E_FORMAT for a recording without samples),
// clears the brief record, opens paths.RptPath (appending when appendReport) into results
// (VELKORN_E_OPEN when it cannot be opened) and writes the header; 0 on success.
int32_t OpenReport(const Recording& recording, const CompanionPaths& paths, int32_t appendReport,
                   SegmentWork& work, AnalysisResults& results);

}  // namespace velkorn::driver
