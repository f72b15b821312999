// Words for the codes of the records and of the exports' status.
#pragma once

#include <cstdint>
#include <string>

// Meaning of a status code returned by an export.
const char* StatusMeaning(int32_t status);
// The status of a call that analysed (or located) something, or of one that did not: status 0
// with nothing analysed for want of a recorder configuration is never "done".
std::string StatusText(int32_t status, bool analysed);
// What a user can do about a failing status (empty when nothing to add).
const char* StatusAdvice(int32_t status);
// "A-N", "B-C", ... for a fault-type bit code; "none" for 0, "not classified" for 2048.
const char* FaultTypeCodeName(int32_t code);
// Phase letters of a 4-bit phase code (A = 8, B = 4, C = 2, N = 1); "-" when none.
std::string PhaseLetters(unsigned code);
// The location methods a flags word selects: "A", "B" or "A+B".
const char* LocationMethodName(int32_t flags);
