// What the summary records and the brief record say about a 4-bit fault-type code
// (phase A = 8, B = 4, C = 2, ground = 1).
#pragma once

#include <cstdint>

// Fault-type bit code of the summary (AN 1, BN 2, CN 4, AB 8, BC 16, CA 32, ABN 64, BCN 128,
// CAN 256, ABC 512, ABCN 1024); 0 for a code that names no fault.
int32_t FaultTypeBitCode(int32_t faultType);
// Whether a summary code is one of those eleven fault types (0 and 2048 are not).
bool IsFaultTypeBitCode(int32_t bitCode);
// Faulted phase letters ("A", "AB", "ABCN" ...), or null for a code that names no fault.
const char* FaultTypePhrase(int32_t faultType);
// Whether the fault involves ground (meaningful only where FaultTypeBitCode is non-zero).
bool FaultTypeGrounded(int32_t faultType);
// Names of the 4-bit trip-phase codes: full-width letters joined by a GBK enumeration comma,
// ASCII letters when the neutral is included; empty for 0.
const char* TripPhaseName(int32_t tripPhases);
