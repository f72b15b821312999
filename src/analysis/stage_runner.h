// The fixed pipeline that every single-ended export runs on one analysis context.
#pragma once

#include <cstdint>

#include "analysis/fault_analyzer.h"

// How an export differs from the others in what it does with the caller's buffers.
struct PipelineVariant {
    bool clearSummaryAtEntry = false;  // Velkorn_UseIOFlag: summary cleared before anything
    bool progressOnFailure = false;    // _MSG_RWRPT: progress 100 also on the failure paths
    void* briefRecord = nullptr;       // AnalysisCOMTRADE_XML: cleared at entry, filled at the end
};

// Runs the pipeline; never throws. Returns the status of the call.
int32_t RunSingleEndedPipeline(const AnalysisOptions& options, void* summary, const PipelineVariant& variant);

// The recorder-configuration stage: the .inf file, and only when it fails the .ext file.
// Returns 0 when a configuration was read, otherwise the .ext reader's status.
int32_t ReadRecorderConfiguration(CFaultAnalyzer& analyzer);
