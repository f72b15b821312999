#include "interface/fault_analyzer.h"

// List of the switch-channel changes.
int32_t CFaultAnalyzer::ListStatusChanges() { return 0; }
