#include "interface/fault_analyzer.h"

// Opens the text report beside the recording and obtains the working arrays.
int32_t CFaultAnalyzer::OpenReport(int32_t) { return 0; }
