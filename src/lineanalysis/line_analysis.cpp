#include "interface/fault_analyzer.h"

// Segment-wise analysis of a faulted line unit.
int32_t CFaultAnalyzer::AnalyseLineUnit(int32_t) { return 1; }
int32_t CFaultAnalyzer::DetectDisturbanceStart(int32_t) { return 0; }
