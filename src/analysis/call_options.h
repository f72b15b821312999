// What an export was asked to do, and the companion files of the recording it names.
#pragma once

#include <cstdint>
#include <string>

#include "velkorn.h"

// Options an export hands to the stage runner.
struct AnalysisOptions {
    const char* cfgPath = nullptr;
    int32_t flags = 0;
    int32_t unitNumber = 0;
    int32_t useWindow = 0;
    int32_t windowStart = 0;
    int32_t windowEnd = 0;
    const VelkornSampleOverride* sampleOverride = nullptr;
    int32_t statusSearchMode = 0;
    VelkornProgressTarget progressWindow = nullptr;
    int32_t appendReport = 0;
    bool keepLocationCurves = false;
};

// The options as the stages read them: the location methods chosen, the caller's window and
// sample arrays, the status-search mode and the progress target.
struct CallOptions {
    VelkornProgressTarget ProgressWindow = nullptr;
    uint16_t Flags = 0x10;
    int32_t FlagBit10 = 1;
    int32_t FlagBit1 = 0;
    int32_t UseWindow = 0;
    int32_t WindowStart = 0;
    int32_t WindowEnd = 0;
    const VelkornSampleOverride* SampleOverride = nullptr;  // caller's, never freed
    int32_t StatusSearchMode = 0;
    // The location methods form their distances over the whole fault, not only their window,
    // and the analysis keeps them as curves.
    bool KeepLocationCurves = false;
};

// Bits of the option word: the location methods it chooses.
constexpr uint16_t kFlagMethodB = 0x1;            // the resistance-eliminating method
constexpr uint16_t kFlagMethodA = 0x10;           // the default method
constexpr uint16_t kFlagEstimatesReport = 0x100;  // the location estimates' section of the report

// The recording's files: the configuration file named by the caller and its companions.
struct CompanionPaths {
    std::string CfgPath, DatPath, InfPath, ExtPath, DmfPath, RptPath, TxtPath, XmlPath;
};

namespace velkorn::analysis {

// Stores the export arguments: the option word and the methods it chooses, the caller's window
// and sample arrays, the status-search mode, the progress target and the configuration path.
void StoreOptions(const AnalysisOptions& call, CallOptions& options, CompanionPaths& paths);

// Sends WM_ANALYSIS_PROGRESS with wParam and lParam to the progress target, if any.
void SendProgress(const CallOptions& options, uint32_t wParam, int32_t lParam);

}  // namespace velkorn::analysis
