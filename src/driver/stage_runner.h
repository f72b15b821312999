// The one fixed pipeline of the analysis stages, run on one analysis context by every
// single-ended export and for each end of the double-ended entry. It is the only function that
// sees the whole context: each stage is a function of the parts it reads and writes.
#pragma once

#include <cstdint>

#include "analysis/fault_analyzer.h"

// How a call differs from the others in what it does around the stages.
struct PipelineVariant {
    bool clearSummaryAtEntry = false;  // Velkorn_UseIOFlag: summary cleared before anything
    bool progressOnFailure = false;    // _MSG_RWRPT: progress 100 also on the failure paths
    void* briefRecord = nullptr;       // AnalysisCOMTRADE_XML: cleared at entry, filled at the end
    VelkornLocationEstimates* estimates = nullptr;  // AnalysisCOMTRADE_Estimates: likewise
    // A recording without a usable recorder configuration: the single-ended exports return 0
    // with the summary cleared; an end of the double-ended entry fails with the reader's status.
    bool configurationRequired = false;
    // The brief report (.txt and .xml beside the recording) after the analysis.
    bool writeBriefReport = true;
};

// An end of the double-ended entry: no progress target, no summary or brief record to fill, no
// brief report, and a recording that nothing describes fails the call.
inline PipelineVariant DoubleEndedEndVariant() {
    PipelineVariant variant;
    variant.configurationRequired = true;
    variant.writeBriefReport = false;
    return variant;
}

// The stages on a context whose options and input path are stored: companion file names,
// configuration file, data file, recorder configuration, channel units, report opening, the
// driver over all units (or the unit options.unitNumber names), the report closed; then the
// summary copied out (when summary is not null) and the brief report as the variant asks.
// Progress 1 to 5 and 100 go to the context's progress target. Returns the failing stage's
// status or 0. Exceptions of the stages pass through to the caller.
int32_t RunStages(CFaultAnalyzer& analyzer, const AnalysisOptions& options, void* summary,
                  const PipelineVariant& variant);

// A single-ended export: a new context with the caller's options through RunStages; never
// throws. Returns the status of the call.
int32_t RunSingleEndedPipeline(const AnalysisOptions& options, void* summary, const PipelineVariant& variant);

// The recorder-configuration stage: the .inf file, else the information section of a combined
// file; only when both fail the .ext file; only when that fails too the channel model (.dmf).
// Returns 0 when a configuration was read, otherwise the .dmf reader's status, or the .ext
// reader's when there is no .dmf.
int32_t ReadRecorderConfiguration(const CompanionPaths& paths, Recording& recording, RecorderConfig& config);
