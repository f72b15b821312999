#include "interface/fault_analyzer.h"

// Phase selection from two phase currents.
int32_t CFaultAnalyzer::SelectPairPhasesReturn(int32_t, int32_t, uint16_t, float) { return 0; }
int32_t CFaultAnalyzer::SelectPairPhasesDelta(int32_t, int32_t, uint16_t, float) { return 0; }
