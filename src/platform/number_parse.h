// Lenient number conversion of the recorder's text files: leading blanks are skipped, an
// optional sign is taken, then the longest numeric prefix; no number at all reads as 0.
// Independent of the process locale (a host may have set one with a decimal comma), never
// throws, never allocates.
#pragma once

#include <cstdint>
#include <string_view>

// Integer value of the longest decimal prefix; clamped to the 32-bit range.
int32_t ParseLeadingInt(std::string_view text);
// Decimal floating-point value of the longest prefix (digits, point, exponent).
double ParseLeadingDouble(std::string_view text);
// As ParseLeadingInt, and tells where the number stopped (index into text; 0 when none).
int32_t ParseLeadingInt(std::string_view text, std::size_t& stop);
