// A recording of the synthesiser, written to a temporary folder from velkorn-sim settings
// ("KEY = VALUE" lines), analysed through the exported call as a host program calls it.
#pragma once

#include <cstdint>
#include <string>

#include "sim/recording.h"
#include "velkorn.h"

namespace synthesised_call {

struct Outcome {
    int32_t status = -1;
    VelkornFaultSummary summary{};
    VelkornBriefRecord brief{};
    velkorn::sim::RecordingTruth truth;
    std::string report;  // the .rpt the call wrote, GBK
};

// AnalysisCOMTRADE_XML with the given flags over every unit.
Outcome Analyse(const std::string& settings, int32_t flags = 0x10);

}  // namespace synthesised_call
