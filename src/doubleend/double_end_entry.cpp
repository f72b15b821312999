#include <cstring>
#include <new>

#include "doubleend/double_end_locator.h"
#include "interface/pipeline.h"

namespace {

bool IsClassifiedFaultType(int32_t code) {
    switch (code) {
        case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 512: case 1024:
            return true;
        default:
            return false;
    }
}

}  // namespace

int32_t AnalyseOneEnd(CFaultAnalyzer& a, const char* cfgPath) {
    a.CfgPath = cfgPath ? cfgPath : "";
    a.MakeCompanionPaths();
    if (int32_t status = a.ReadConfiguration(); status != 0) return status;
    if (int32_t status = a.ReadData(); status != 0) return status;
    if (int32_t status = ReadRecorderConfiguration(a); status != 0) return status;
    a.NormaliseChannelUnits();
    if (int32_t status = a.OpenReport(0); status != 0) return status;
    a.AnalyseAllUnits();
    a.ReportFile.reset();
    return 0;
}

int32_t CDoubleEndLocator::Locate(const char* localCfgPath, const char* remoteCfgPath, void* result) {
    if (result) std::memset(result, 0, VELKORN_FAULT_SUMMARY_SIZE);
    try {
        local_ = std::make_unique<CFaultAnalyzer>();
        if (int32_t status = AnalyseOneEnd(*local_, localCfgPath); status != 0) return status;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
    try {
        remote_ = std::make_unique<CFaultAnalyzer>();
        if (int32_t status = AnalyseOneEnd(*remote_, remoteCfgPath); status != 0) return status;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }

    // Equal, classified fault types are the only evidence that both recordings saw one fault.
    const int32_t localType = local_->Summary().FaultTypeCode;
    const int32_t remoteType = remote_->Summary().FaultTypeCode;
    if (!IsClassifiedFaultType(localType) || !IsClassifiedFaultType(remoteType) || localType != remoteType) {
        return VELKORN_E_FAULT_TYPE;
    }

    try {
        float distanceKm = 0.0f;
        bool located = false;
        const int32_t status = LocateFromEnds(*local_, *remote_, distanceKm, located);
        if (status != 0 || !located) return status;
        if (result) {
            FaultSummary out = local_->Summary();
            out.Distance = static_cast<double>(distanceKm);
            std::memcpy(result, &out, VELKORN_FAULT_SUMMARY_SIZE);
        }
        return 0;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

extern "C" {

VELKORN_API int32_t VELKORN_CALL DoubleSideAna(const char* localCfgPath, const char* remoteCfgPath, void* result) {
    try {
        CDoubleEndLocator locator;
        return locator.Locate(localCfgPath, remoteCfgPath, result);
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// The same entry under its second exported name.
VELKORN_API int32_t VELKORN_CALL DoubleSideAnaByRuvo(const char* localCfgPath, const char* remoteCfgPath,
                                                     void* result) __attribute__((alias("DoubleSideAna")));

}  // extern "C"
