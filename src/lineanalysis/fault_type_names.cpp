/*
 * Names a fault type by direct index into a table of sixteen texts, with no search and no failure
 * result.
 */
#include "lineanalysis/fault_type_names.h"

#include "platform/report_texts.h"

const char* FaultTypeName(int32_t faultType) {
    using namespace report_text;
    static const char* const kNames[16] = {
        kFaultTypeName0,  kFaultTypeName1,  kFaultTypeName2,  kFaultTypeName3,
        kFaultTypeName4,  kFaultTypeName5,  kFaultTypeName6,  kFaultTypeName7,
        kFaultTypeName8,  kFaultTypeName9,  kFaultTypeName10, kFaultTypeName11,
        kFaultTypeName12, kFaultTypeName13, kFaultTypeName14, kFaultTypeName15};
    // For example, 19 gives entry 3.
    return kNames[faultType & 0xF];
}
