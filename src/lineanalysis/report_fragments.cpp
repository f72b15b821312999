#include "interface/fault_analyzer.h"

// Report lines shared by the line analyses.
void CFaultAnalyzer::ReportEventTime(int32_t, int32_t, int32_t, int32_t) {}
void CFaultAnalyzer::ReportFaultPhases() {}
void CFaultAnalyzer::ReportRepeatedFaultPhases() {}
void CFaultAnalyzer::ReportCycleValues() {}
