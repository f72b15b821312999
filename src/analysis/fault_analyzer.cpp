#include "analysis/fault_analyzer.h"

#include "platform/progress.h"

// No step of the analysis reads a channel's raw integers once its Values are formed, so a call
// does not keep them: half the sample storage to obtain and fill.
CFaultAnalyzer::CFaultAnalyzer() { recording.KeepRawSamples = false; }

// Releases what the context owns in the order the stages acquired it: segments, sample
// times, channels (each with its sample arrays), working arrays, then the report stream.
CFaultAnalyzer::~CFaultAnalyzer() {
    recording.Segments.reset();
    recording.SampleTimes.reset();
    recording.Channels.reset();
    for (auto& a : work.ImpedanceMagnitude) a.release();
    for (auto* group : {&work.SignalSamples, &work.SignalRms, &work.PhasorRe, &work.PhasorIm}) {
        for (auto& a : *group) a.release();
    }
    results.ReportFile.reset();
}

void CFaultAnalyzer::StoreOptions(const AnalysisOptions& call) {
    options.ProgressWindow = call.progressWindow;
    options.Flags = static_cast<uint16_t>(call.flags & 0xFFFF);
    options.FlagBit1 = options.Flags & 0x1;
    options.FlagBit10 = options.Flags & 0x10;
    // Neither location method chosen: the default method runs.
    if (options.FlagBit1 == 0 && options.FlagBit10 == 0) options.FlagBit10 = 1;
    options.UseWindow = call.useWindow;
    options.WindowStart = call.windowStart;
    options.WindowEnd = call.windowEnd;
    options.SampleOverride = call.sampleOverride;
    options.StatusSearchMode = call.statusSearchMode;
    paths.CfgPath = call.cfgPath ? call.cfgPath : "";
}

void CFaultAnalyzer::SendProgress(uint32_t wParam, int32_t lParam) const {
    PostProgressMessage(options.ProgressWindow, WM_ANALYSIS_PROGRESS, wParam, lParam);
}
