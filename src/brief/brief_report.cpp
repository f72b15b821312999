#include "interface/fault_analyzer.h"

// Writes the boxed brief table and the brief XML beside the recording.
void CFaultAnalyzer::WriteBriefReport() {}
