// The fault-type codes: the 4-bit phase codes the analyses classify a fault with (the context's
// `FaultType`), and the bit codes the summary records carry (`FaultTypeCode`,
// `RepeatedFaultTypeCode`, `ThirdFaultTypeCode`). Depends on nothing, so every stage folder can
// name them.
#pragma once

#include <cstdint>

// Phases of a 4-bit phase code: A = 8, B = 4, C = 2, ground (N) = 1. The first fault's phase
// bitmask of the double-ended location uses the same bits.
constexpr int32_t kPhaseBitA = 8;
constexpr int32_t kPhaseBitB = 4;
constexpr int32_t kPhaseBitC = 2;
constexpr int32_t kPhaseBitN = 1;

// The phase codes that occur as a classified fault; 0 is no result.
constexpr int32_t kFaultTypeNone = 0;
constexpr int32_t kFaultTypeCN = kPhaseBitC | kPhaseBitN;                              // 3
constexpr int32_t kFaultTypeBN = kPhaseBitB | kPhaseBitN;                              // 5
constexpr int32_t kFaultTypeBC = kPhaseBitB | kPhaseBitC;                              // 6
constexpr int32_t kFaultTypeBCN = kPhaseBitB | kPhaseBitC | kPhaseBitN;                // 7
constexpr int32_t kFaultTypeAN = kPhaseBitA | kPhaseBitN;                              // 9
constexpr int32_t kFaultTypeCA = kPhaseBitA | kPhaseBitC;                              // 10
constexpr int32_t kFaultTypeCAN = kPhaseBitA | kPhaseBitC | kPhaseBitN;                // 11
constexpr int32_t kFaultTypeAB = kPhaseBitA | kPhaseBitB;                              // 12
constexpr int32_t kFaultTypeABN = kPhaseBitA | kPhaseBitB | kPhaseBitN;                // 13
constexpr int32_t kFaultTypeABC = kPhaseBitA | kPhaseBitB | kPhaseBitC;                // 14
constexpr int32_t kFaultTypeABCN = kPhaseBitA | kPhaseBitB | kPhaseBitC | kPhaseBitN;  // 15

// The summary records' fault-type bit codes: one bit for each of the eleven classified types,
// 0 for nothing found and 2048 for a fault whose type is not classified (a start-reason unit
// without a phase-selection result, a two-phase unit's first fault located out of range).
constexpr int32_t kFaultCodeNone = 0;
constexpr int32_t kFaultCodeAN = 1;
constexpr int32_t kFaultCodeBN = 2;
constexpr int32_t kFaultCodeCN = 4;
constexpr int32_t kFaultCodeAB = 8;
constexpr int32_t kFaultCodeBC = 16;
constexpr int32_t kFaultCodeCA = 32;
constexpr int32_t kFaultCodeABN = 64;
constexpr int32_t kFaultCodeBCN = 128;
constexpr int32_t kFaultCodeCAN = 256;
constexpr int32_t kFaultCodeABC = 512;
constexpr int32_t kFaultCodeABCN = 1024;
constexpr int32_t kFaultCodeNotClassified = 2048;

// Whether a summary code is one of the eleven classified types (0, 2048 and any other value
// are not).
constexpr bool IsClassifiedFaultCode(int32_t code) {
    return code >= kFaultCodeAN && code <= kFaultCodeABCN && (code & (code - 1)) == 0;
}
