// Names of the 4-bit fault-type codes (phase A = 8, B = 4, C = 2, ground = 1), full-width GBK.
#pragma once

#include <cstdint>

// The name of a code; codes outside 0..15 use their low four bits.
const char* FaultTypeName(int32_t faultType);
