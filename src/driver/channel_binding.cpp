#include "interface/fault_analyzer.h"

// Screening of units and binding of their channels.
bool CFaultAnalyzer::ScreenUnit(int32_t) { return false; }
bool CFaultAnalyzer::BindChannels(int32_t) { return false; }
