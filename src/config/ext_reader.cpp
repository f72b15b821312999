#include "interface/fault_analyzer.h"

// Recorder configuration from the extended .ext file; non-zero = no usable configuration.
int32_t CFaultAnalyzer::ReadExtConfiguration() { return VELKORN_E_OPEN; }
