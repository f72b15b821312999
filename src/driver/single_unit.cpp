// Analysis of the one unit the caller names: no search, no ranking, no switch-change list.
#include <cstring>
#include <string>

#include "interface/fault_analyzer.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

int32_t CFaultAnalyzer::AnalyseUnit(int32_t unitIndex) {
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    if (unitIndex < 0 || unitIndex >= UnitCount || !ScreenUnit(unitIndex)) return 1;
    FaultedUnit = unitIndex;
    BindChannels(unitIndex);
    MonitoredUnit& unit = Units[unitIndex];
    FaultedUnitRecord = &unit;
    FaultedBusRecord = FindVoltageGroup(unit);
    FaultedUnitName.assign(unit.name, strnlen(unit.name, sizeof(unit.name)));
    PrintC(ReportFile.get(), report_text::kFaultedLineLine, FaultedUnitName.c_str());
    // The caller's choice stands: a unit with a missing phase current is analysed from the two
    // it has, every other unit as a line whatever its kind.
    if (unit.partialCurrents)
        AnalyseTwoPhaseUnit(unitIndex, &CFaultAnalyzer::SelectPairPhasesReturn);
    else
        AnalyseLineUnit(unitIndex);
    return 0;
}
