#include "interface/fault_analyzer.h"

// Start-reason report.
int32_t CFaultAnalyzer::AnalyseStartReason(int32_t, int32_t) { return 1; }
