// What every fault analysis of a unit does first: bind its channels, name it in the summary and
// derive its line constants.
#include <algorithm>
#include <cstring>

#include "analysis/fault_analyzer.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

MonitoredUnit* CFaultAnalyzer::PrepareUnitAnalysis(int32_t unitIndex) {
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits ||
        !BindChannels(unitIndex)) {
        PrintC(results.ReportFile.get(), "%s", report_text::kLineChannelsBad);
        return nullptr;
    }
    // The working arrays are obtained with the report; without them nothing can be analysed.
    if (!recording.Segments || work.BufferLength < 1 ||
        work.SignalSamples[kUa].size() < static_cast<size_t>(work.BufferLength))
        return nullptr;
    MonitoredUnit& unit = config.Units[unitIndex];
    if (!findings.FaultedUnitRecord) findings.FaultedUnitRecord = &unit;
    std::memcpy(Summary().UnitName, findings.FaultedUnitName.data(),
                std::min(findings.FaultedUnitName.size(), sizeof(Summary().UnitName) - 1));
    ComputeLineConstants(unit,
                         findings.FaultedBusRecord ? findings.FaultedBusRecord : FindVoltageGroup(unit));
    return &unit;
}
