/*
 * Copies a call's arguments into the options and paths the stages read, and posts progress to the
 * target stored there, so StoreOptions must run before SendProgress can reach the caller.
 */
#include "analysis/call_options.h"

#include "platform/progress.h"

namespace velkorn::analysis {

void StoreOptions(const AnalysisOptions& call, CallOptions& options, CompanionPaths& paths) {
    options.ProgressWindow = call.progressWindow;
    options.Flags = static_cast<uint16_t>(call.flags & 0xFFFF);
    // Both fields hold the masked bit, not 0 or 1: flags 0x10 give FlagBit10 = 16, while the
    // fallback below gives 1, so test them only against zero.
    options.FlagBit1 = options.Flags & kFlagMethodB;
    options.FlagBit10 = options.Flags & kFlagMethodA;
    // Neither location method chosen: the default method runs.
    if (options.FlagBit1 == 0 && options.FlagBit10 == 0) options.FlagBit10 = 1;
    options.UseWindow = call.useWindow;
    options.WindowStart = call.windowStart;
    options.WindowEnd = call.windowEnd;
    options.SampleOverride = call.sampleOverride;
    options.StatusSearchMode = call.statusSearchMode;
    options.KeepLocationCurves = call.keepLocationCurves;
    // A null path becomes an empty string, since assigning a null pointer to std::string is
    // undefined.
    paths.CfgPath = call.cfgPath ? call.cfgPath : "";
}

void SendProgress(const CallOptions& options, uint32_t wParam, int32_t lParam) {
    PostProgressMessage(options.ProgressWindow, WM_ANALYSIS_PROGRESS, wParam, lParam);
}

}  // namespace velkorn::analysis
