#include "interface/fault_analyzer.h"

// Brings the analog channels of the recording to secondary volts and amperes.
void CFaultAnalyzer::NormaliseChannelUnits() {}
