#include "interface/fault_analyzer.h"

// Fault location by the default (reactance-loop) method.
void CFaultAnalyzer::LocateFaultA(int32_t) {}
