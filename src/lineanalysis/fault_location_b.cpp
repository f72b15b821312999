#include "interface/fault_analyzer.h"

// Fault location by the resistance-eliminating method.
void CFaultAnalyzer::LocateFaultB(int32_t) {}
