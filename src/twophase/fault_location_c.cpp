#include "interface/fault_analyzer.h"

// Fault location for units with two instrumented phases.
void CFaultAnalyzer::LocateFaultC(int32_t) {}
