/*
 * Answers questions about a 4-bit fault-type code from one constant table that ties each fault to
 * its summary bit, phase letters and ground flag. The queries by type share a linear search, whose
 * null result they turn into 0, null or false; the check of a summary bit walks the same table
 * from the other side. Trip-phase names come from a separate array indexed directly by the code.
 */
#include "lineanalysis/fault_type_codes.h"

#include "analysis/fault_types.h"
#include "platform/report_texts.h"

namespace {

struct CodeEntry {
    int32_t faultType;
    int32_t bitCode;
    const char* phrase;
    bool grounded;
};

// Phrases leave ground out of the one- and two-phase rows, so AB and ABN both read "AB" and only
// the grounded flag separates them; the ABCN row carries its N in the phrase.
constexpr CodeEntry kCodes[] = {
    {kFaultTypeAN, kFaultCodeAN, "A", true},        {kFaultTypeBN, kFaultCodeBN, "B", true},
    {kFaultTypeCN, kFaultCodeCN, "C", true},        {kFaultTypeAB, kFaultCodeAB, "AB", false},
    {kFaultTypeBC, kFaultCodeBC, "BC", false},      {kFaultTypeCA, kFaultCodeCA, "CA", false},
    {kFaultTypeABN, kFaultCodeABN, "AB", true},     {kFaultTypeBCN, kFaultCodeBCN, "BC", true},
    {kFaultTypeCAN, kFaultCodeCAN, "CA", true},     {kFaultTypeABC, kFaultCodeABC, "ABC", false},
    {kFaultTypeABCN, kFaultCodeABCN, "ABCN", true},
};

const CodeEntry* Find(int32_t faultType) {
    for (const CodeEntry& e : kCodes)
        if (e.faultType == faultType) return &e;
    return nullptr;
}

}  // namespace

int32_t FaultTypeBitCode(int32_t faultType) {
    const CodeEntry* e = Find(faultType);
    return e ? e->bitCode : 0;
}

bool IsFaultTypeBitCode(int32_t bitCode) {
    for (const CodeEntry& e : kCodes)
        if (e.bitCode == bitCode) return true;
    return false;
}

const char* FaultTypePhrase(int32_t faultType) {
    const CodeEntry* e = Find(faultType);
    return e ? e->phrase : nullptr;
}

bool FaultTypeGrounded(int32_t faultType) {
    const CodeEntry* e = Find(faultType);
    return e && e->grounded;
}

const char* TripPhaseName(int32_t tripPhases) {
    using namespace report_text;
    static const char* const kNames[16] = {"",
                                           kTripPhaseName1,
                                           kTripPhaseName2,
                                           kTripPhaseName3,
                                           kTripPhaseName4,
                                           kTripPhaseName5,
                                           kTripPhaseName6,
                                           kTripPhaseName7,
                                           kTripPhaseName8,
                                           kTripPhaseName9,
                                           kTripPhaseName10,
                                           kTripPhaseName11,
                                           kTripPhaseName12,
                                           kTripPhaseName13,
                                           kTripPhaseName14,
                                           kTripPhaseName15};
    // The mask keeps the index inside the sixteen names: 17 reads entry 1 and -1 reads entry 15.
    return kNames[tripPhases & 0xF];
}
