// Analysis of the one unit the caller names: no search, no ranking, no switch-change list.
#include <cstring>
#include <string>

#include "analysis/fault_analyzer.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

int32_t CFaultAnalyzer::AnalyseUnit(int32_t unitIndex) {
    std::memset(&Summary(), 0, sizeof(FaultSummary));
    if (unitIndex < 0 || unitIndex >= config.UnitCount || !ScreenUnit(unitIndex)) return 1;
    findings.FaultedUnit = unitIndex;
    BindChannels(unitIndex);
    MonitoredUnit& unit = config.Units[unitIndex];
    findings.FaultedUnitRecord = &unit;
    findings.FaultedBusRecord = FindVoltageGroup(unit);
    findings.FaultedUnitName.assign(unit.name, strnlen(unit.name, sizeof(unit.name)));
    PrintC(results.ReportFile.get(), report_text::kFaultedLineLine, findings.FaultedUnitName.c_str());
    // The caller's choice stands: a unit with a missing phase current is analysed from the two
    // it has, every other unit as a line whatever its kind.
    if (unit.partialCurrents)
        AnalyseTwoPhaseUnit(unitIndex, &CFaultAnalyzer::SelectPairPhasesReturn);
    else
        AnalyseLineUnit(unitIndex);
    return 0;
}
