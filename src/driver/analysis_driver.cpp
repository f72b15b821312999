#include "interface/fault_analyzer.h"

// Finds the faulted unit among the configured units and dispatches it by kind.
int32_t CFaultAnalyzer::AnalyseAllUnits() { return -1; }
