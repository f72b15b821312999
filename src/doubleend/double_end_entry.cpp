// The double-ended entry: both recordings through the single-ended stages, the check that they
// saw the same fault, and the location.
#include <cstring>

#include "analysis/fault_types.h"
#include "doubleend/double_end_locator.h"
#include "doubleend/two_ended_estimate.h"
#include "driver/stage_runner.h"

namespace velkorn::doubleend {

int32_t AnalyseOneEnd(CFaultAnalyzer& a, const char* cfgPath) {
    // The context keeps the defaults of a new one (no progress target, the option word 0x10):
    // only its input path is stored; a new report over all units, no summary to copy out.
    a.paths.CfgPath = cfgPath ? cfgPath : "";
    AnalysisOptions options;
    options.cfgPath = cfgPath;
    return RunStages(a, options, nullptr, DoubleEndedEndVariant());
}

}  // namespace velkorn::doubleend

int32_t CDoubleEndLocator::Locate(const char* localCfgPath, const char* remoteCfgPath, void* result,
                                  VelkornLocationEstimates* estimates) {
    using velkorn::doubleend::AnalyseOneEnd;
    if (result) std::memset(result, 0, VELKORN_FAULT_SUMMARY_SIZE);
    if (estimates) std::memset(estimates, 0, sizeof *estimates);

    // Every way out releases the working series and destroys the contexts that exist; an
    // exception raised in one of the three stretches is discarded and ends the call with 1004.
    const auto endCall = [this](int32_t status) {
        ReleaseWork();
        remote_.reset();
        local_.reset();
        return status;
    };

    try {
        local_ = std::make_unique<CFaultAnalyzer>();
        if (int32_t status = AnalyseOneEnd(*local_, localCfgPath); status != 0) return endCall(status);
    } catch (...) {
        return endCall(VELKORN_E_MEMORY);
    }
    try {
        remote_ = std::make_unique<CFaultAnalyzer>();
        if (int32_t status = AnalyseOneEnd(*remote_, remoteCfgPath); status != 0) return endCall(status);
    } catch (...) {
        return endCall(VELKORN_E_MEMORY);
    }
    try {
        if (estimates)
            velkorn::doubleend::EstimateTwoEnded(velkorn::doubleend::EndOf(*local_),
                                                 velkorn::doubleend::EndOf(*remote_), *estimates);
    } catch (...) {
        return endCall(VELKORN_E_MEMORY);
    }
    return endCall(LocateAnalysedEnds(*local_, *remote_, result));
}

int32_t CDoubleEndLocator::LocateAnalysedEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, void* result) {
    // Equal, classified fault types are the only evidence that both recordings saw one fault;
    // 0 (none) and 2048 (not classified) are not a located fault.
    const int32_t localType = local.results.Records.Summary.FaultTypeCode;
    const int32_t remoteType = remote.results.Records.Summary.FaultTypeCode;
    if (!IsClassifiedFaultCode(localType) || !IsClassifiedFaultCode(remoteType) || localType != remoteType) {
        return VELKORN_E_FAULT_TYPE;
    }

    float distanceKm = 0.0f;
    bool located = false;
    int32_t status = 0;
    try {
        status = LocateFromEnds(local, remote, distanceKm, located);
    } catch (...) {
        ReleaseWork();
        return VELKORN_E_MEMORY;
    }
    // The local summary with only the distance replaced, and only for a located fault.
    if (status == 0 && located && result) {
        FaultSummary out = local.results.Records.Summary;
        out.Distance = static_cast<double>(distanceKm);
        std::memcpy(result, &out, VELKORN_FAULT_SUMMARY_SIZE);
    }
    return status;
}

extern "C" {

VELKORN_API int32_t VELKORN_CALL DoubleSideAna(const char* localCfgPath, const char* remoteCfgPath,
                                               void* result) {
    try {
        CDoubleEndLocator locator;
        return locator.Locate(localCfgPath, remoteCfgPath, result);
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

VELKORN_API int32_t VELKORN_CALL DoubleSideAna_Estimates(const char* localCfgPath, const char* remoteCfgPath,
                                                         void* result, VelkornLocationEstimates* estimates) {
    try {
        CDoubleEndLocator locator;
        return locator.Locate(localCfgPath, remoteCfgPath, result, estimates);
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// The same entry under its second exported name.
VELKORN_API int32_t VELKORN_CALL DoubleSideAnaByRuvo(const char* localCfgPath, const char* remoteCfgPath,
                                                     void* result) __attribute__((alias("DoubleSideAna")));

}  // extern "C"
