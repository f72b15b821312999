#include "interface/fault_analyzer.h"

// Analysis of units with two instrumented phase currents.
int32_t CFaultAnalyzer::AnalyseTwoPhaseUnit(int32_t, PairSelector) { return 1; }
