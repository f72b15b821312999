// Placeholder until the COMTRADE input's trigger time arrives.
#include "interface/fault_analyzer.h"
int32_t CFaultAnalyzer::ParseTriggerTime() { return 1; }
int32_t CFaultAnalyzer::ShiftTime(int32_t) {
    ShiftedTime = TriggerTime;
    return 0;
}
