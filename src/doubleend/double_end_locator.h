// Double-ended fault location: the working object of one call.
#pragma once

#include <cstdint>
#include <memory>

#include "interface/fault_analyzer.h"

class CDoubleEndLocator {
public:
    CDoubleEndLocator() = default;
    virtual ~CDoubleEndLocator() = default;

    // Analyses both recordings, checks that they describe the same fault, locates it and
    // fills result (186 bytes) with the local summary carrying the double-ended distance.
    int32_t Locate(const char* localCfgPath, const char* remoteCfgPath, void* result);

    // Runs the location proper on the two analysed contexts; writes the .ddt file and the
    // distance in km. Returns the status of the call.
    int32_t LocateFromEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm, bool& located);

private:
    std::unique_ptr<CFaultAnalyzer> local_;
    std::unique_ptr<CFaultAnalyzer> remote_;
};

// The analysis stages of one end: configuration, data, recorder configuration, units, a new
// report and the driver over all units. No progress, no brief report.
int32_t AnalyseOneEnd(CFaultAnalyzer& analyzer, const char* cfgPath);
