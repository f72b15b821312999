#include "interface/fault_analyzer.h"

// Recorder configuration from the .inf file; 1 = no usable configuration.
int32_t CFaultAnalyzer::ReadInfConfiguration() { return 1; }
