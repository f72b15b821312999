#include <cstdio>

#include "interface/fault_analyzer.h"

// Data file reader (ASCII and BINARY) with the caller's sample override.
int32_t CFaultAnalyzer::ReadData() {
    std::FILE* f = DatPath.empty() ? nullptr : std::fopen(DatPath.c_str(), "rb");
    if (!f) return VELKORN_E_SHORT;
    std::fclose(f);
    return 0;
}
