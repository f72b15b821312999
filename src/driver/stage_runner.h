// The one fixed pipeline of the analysis stages, run on one analysis context by every
// single-ended export and for each end of the double-ended entry. It is the only function that
// sees the whole context: each stage is a function of the parts it reads and writes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/fault_analyzer.h"

// A switch channel's change of state: its channel of the recording, the sample that starts the
// new state (its segment and time) and the state.
struct FoundSwitchChange {
    int32_t Channel = 0;
    int32_t Sample = 0;
    int32_t State = 0;
    int32_t Segment = 0;
    double TimeMs = 0.0;
};

// What an analysis hands back as data besides its records: the events and statements noted as
// the report was written, every switch change of the recording, and the analysed frequency.
struct CallFindings {
    bool Analysed = false;  // a recorder configuration was read and the analysis ran
    float AnalysedFrequencyHz = 0.0f;
    EventLog Log;
    std::vector<FoundSwitchChange> SwitchChanges;
};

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
    // Where the findings go as data (Velkorn_Analyse), or null.
    CallFindings* findings = nullptr;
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

// What the input stages left: the first failing reader's status (0 when the recording was read)
// and the recorder configuration's (0 when one was read; the channel units are then normalised).
struct InputsRead {
    int32_t status = 0;
    int32_t configuration = 0;
};

// The input stages of every call on paths.CfgPath: companion file names, configuration file, data
// file (or the caller's samples), recorder configuration and channel units; stageDone(1 .. 4) after
// each stage that succeeded. Without a recorder configuration the units stay as read.
InputsRead ReadInputs(CompanionPaths& paths, const VelkornSampleOverride* sampleOverride,
                      Recording& recording, RecorderConfig& config,
                      const std::function<void(uint32_t)>& stageDone);
