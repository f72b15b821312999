// Lenient number conversion of the recorder's text files: leading blanks are skipped, an
// optional sign is taken, then the longest numeric prefix; no number at all reads as 0.
// Independent of the process locale (a host may have set one with a decimal comma), never
// throws, never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Integer value of the longest decimal prefix; clamped to the 32-bit range.
int32_t ParseLeadingInt(std::string_view text);
// Decimal floating-point value of the longest prefix (digits, point, exponent).
double ParseLeadingDouble(std::string_view text);
// As ParseLeadingInt, and tells where the number stopped (index into text; 0 when none).
int32_t ParseLeadingInt(std::string_view text, std::size_t& stop);

// The integer rule of ParseLeadingInt over [p, end), for the data file's hot loop: stores the
// value (0 when there is no number) and returns where the number stopped, or p when there is
// none. Never reads outside [p, end).
inline const char* ParseLeadingIntSpan(const char* p, const char* end, int32_t& value) {
    const char* i = p;
    while (i < end && (*i == ' ' || (*i >= '\t' && *i <= '\r'))) ++i;
    bool negative = false;
    if (i < end && (*i == '+' || *i == '-')) {
        negative = *i == '-';
        ++i;
    }
    const char* digits = i;
    // Saturates well above the 32-bit range; the clamp below then gives the limit.
    int64_t v = 0;
    while (i < end && static_cast<unsigned>(*i - '0') <= 9u) {
        if (v < (int64_t{1} << 40)) v = v * 10 + (*i - '0');
        ++i;
    }
    if (i == digits) {
        value = 0;
        return p;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    value = static_cast<int32_t>(v);
    return i;
}
