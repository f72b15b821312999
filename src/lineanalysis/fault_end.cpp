#include "interface/fault_analyzer.h"

// End of a fault within its segment.
int32_t CFaultAnalyzer::DetectFaultEnd(int32_t) { return 0; }
