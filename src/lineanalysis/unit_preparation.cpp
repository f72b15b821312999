// What every fault analysis of a unit does first: bind its channels, name it in the summary and
// derive its line constants.
#include <algorithm>
#include <cstring>

#include "interface/fault_analyzer.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

MonitoredUnit* CFaultAnalyzer::PrepareUnitAnalysis(int32_t unitIndex) {
    if (unitIndex < 0 || unitIndex >= UnitCount || unitIndex >= kMaxUnits || !BindChannels(unitIndex)) {
        PrintC(ReportFile.get(), "%s", report_text::kLineChannelsBad);
        return nullptr;
    }
    // The working arrays are obtained with the report; without them nothing can be analysed.
    if (!Segments || BufferLength < 1 || SignalSamples[kUa].size() < static_cast<size_t>(BufferLength))
        return nullptr;
    MonitoredUnit& unit = Units[unitIndex];
    if (!FaultedUnitRecord) FaultedUnitRecord = &unit;
    std::memcpy(Summary().UnitName, FaultedUnitName.data(),
                std::min(FaultedUnitName.size(), sizeof(Summary().UnitName) - 1));
    ComputeLineConstants(unit, FaultedBusRecord ? FaultedBusRecord : FindVoltageGroup(unit));
    LineLength = unit.lengthKm;
    return &unit;
}
