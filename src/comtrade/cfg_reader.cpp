#include <cstdio>

#include "interface/fault_analyzer.h"

// Configuration file reader: station, channels, rates, time stamps and file type.
int32_t CFaultAnalyzer::ReadConfiguration() {
    std::FILE* f = std::fopen(CfgPath.c_str(), "rb");
    if (!f) return VELKORN_E_OPEN;
    std::fclose(f);
    return 0;
}
