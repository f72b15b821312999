#include "interface/fault_analyzer.h"

// Measure of a sustained current change in the current segment.
float CFaultAnalyzer::MeasureCurrentJump(int32_t, int32_t, float) { return 0.0f; }
