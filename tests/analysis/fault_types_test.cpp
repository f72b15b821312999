// The named fault-type codes against the summary's code table: each classified phase code maps
// to the bit code of the same name, and exactly those eleven bit codes count as classified.
#include "analysis/fault_types.h"

#include <gtest/gtest.h>

#include <set>

#include "lineanalysis/fault_type_codes.h"

namespace {

TEST(FaultTypeCodes, EachPhaseCodeMapsToTheBitCodeOfTheSameName) {
    struct Case {
        const char* name;
        int32_t faultType;
        int32_t bitCode;
        bool grounded;
    };
    // The grounded column is true exactly for the names with an N, so ABC and ABCN differ in it
    // although both involve all three phases.
    const Case cases[] = {
        {"AN", kFaultTypeAN, kFaultCodeAN, true},       {"BN", kFaultTypeBN, kFaultCodeBN, true},
        {"CN", kFaultTypeCN, kFaultCodeCN, true},       {"AB", kFaultTypeAB, kFaultCodeAB, false},
        {"BC", kFaultTypeBC, kFaultCodeBC, false},      {"CA", kFaultTypeCA, kFaultCodeCA, false},
        {"ABN", kFaultTypeABN, kFaultCodeABN, true},    {"BCN", kFaultTypeBCN, kFaultCodeBCN, true},
        {"CAN", kFaultTypeCAN, kFaultCodeCAN, true},    {"ABC", kFaultTypeABC, kFaultCodeABC, false},
        {"ABCN", kFaultTypeABCN, kFaultCodeABCN, true},
    };
    // The row checks alone would still pass if two names shared one code; a shared code would
    // leave fewer than eleven entries in its set.
    std::set<int32_t> types, codes;
    for (const Case& c : cases) {
        EXPECT_EQ(FaultTypeBitCode(c.faultType), c.bitCode) << c.name;
        EXPECT_EQ(FaultTypeGrounded(c.faultType), c.grounded) << c.name;
        // The ground flag must also be readable straight from the phase code's N bit, in agreement
        // with FaultTypeGrounded.
        EXPECT_EQ((c.faultType & kPhaseBitN) != 0, c.grounded) << c.name;
        types.insert(c.faultType);
        codes.insert(c.bitCode);
    }
    EXPECT_EQ(types.size(), 11u);
    EXPECT_EQ(codes.size(), 11u);
    // The type without a fault is not in the table, so its mapping is checked separately.
    EXPECT_EQ(FaultTypeBitCode(kFaultTypeNone), kFaultCodeNone);
}

// The two predicates must agree on each code of the range, negative ones included. Agreement alone
// would also hold if both refused everything or both accepted a twelfth code, so the accepted
// codes are counted too.
TEST(FaultTypeCodes, OnlyTheElevenBitCodesAreClassified) {
    int32_t classified = 0;
    for (int32_t code = -2; code <= 2 * kFaultCodeNotClassified; ++code) {
        EXPECT_EQ(IsClassifiedFaultCode(code), IsFaultTypeBitCode(code)) << code;
        if (IsClassifiedFaultCode(code)) ++classified;
    }
    EXPECT_EQ(classified, 11);
    EXPECT_FALSE(IsClassifiedFaultCode(kFaultCodeNone));
    EXPECT_FALSE(IsClassifiedFaultCode(kFaultCodeNotClassified));
}

}  // namespace
