#include "interface/fault_analyzer.h"

// Analysis of units with two instrumented phase currents.
int32_t CFaultAnalyzer::AnalyseTwoPhaseUnit(int32_t, PairSelector) { return 1; }
float CFaultAnalyzer::MeasurePairDisturbance(int32_t, int32_t, float, uint16_t) { return -10.0f; }
