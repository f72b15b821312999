#include "interface/fault_analyzer.h"

#include "platform/progress.h"

CFaultAnalyzer::CFaultAnalyzer() = default;

// Releases what the context owns in the order the stages acquired it: segments, sample
// times, channels (each with its two sample arrays), working arrays, then the report stream.
CFaultAnalyzer::~CFaultAnalyzer() {
    Segments.reset();
    SampleTimes.reset();
    Channels.reset();
    for (auto& a : ImpedanceMagnitude) std::vector<float>().swap(a);
    for (auto* group : {&SignalSamples, &SignalRms, &PhasorRe, &PhasorIm}) {
        for (auto& a : *group) std::vector<float>().swap(a);
    }
    ReportFile.reset();
}

void CFaultAnalyzer::StoreOptions(const AnalysisOptions& options) {
    ProgressWindow = options.progressWindow;
    Flags = static_cast<uint16_t>(options.flags & 0xFFFF);
    FlagBit1 = Flags & 0x1;
    FlagBit10 = Flags & 0x10;
    // Neither location method chosen: the default method runs.
    if (FlagBit1 == 0 && FlagBit10 == 0) FlagBit10 = 1;
    UseWindow = options.useWindow;
    WindowStart = options.windowStart;
    WindowEnd = options.windowEnd;
    SampleOverride = options.sampleOverride;
    StatusSearchMode = options.statusSearchMode;
    CfgPath = options.cfgPath ? options.cfgPath : "";
}

void CFaultAnalyzer::SendProgress(uint32_t wParam, int32_t lParam) const {
    PostProgressMessage(ProgressWindow, WM_ANALYSIS_PROGRESS, wParam, lParam);
}
