// Lenient number conversion of the recorder's text files: leading blanks are skipped, an
// optional sign is taken, then the longest numeric prefix; no number at all reads as 0.
// Independent of the process locale (a host may have set one with a decimal comma), never
// throws, never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace number_parse_detail {

// Position of the lowest set byte flag of a non-zero word (the first byte in memory order).
inline int FirstFlaggedByte(uint64_t flags) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(flags) / 8;
#else
    int byte = 0;
    while (!(flags & 0xFF)) {
        flags >>= 8;
        ++byte;
    }
    return byte;
#endif
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kLittleEndian = false;
#else
constexpr bool kLittleEndian = true;
#endif

}  // namespace number_parse_detail

namespace number_parse_detail {

// Value of the `length` (1 to 8) decimal digits in the low bytes of x (first digit in the lowest
// byte, the bytes above them anything), eight at a time with no branch on the length.
inline int32_t EightDigitsValue(uint64_t x, std::ptrdiff_t length) {
    // The digits moved to the top bytes, zeros below them: eight digits with leading zeros.
    uint64_t d = (x - 0x3030303030303030ull) << (8 * (8 - length));
    d = (d * 10) + (d >> 8);
    d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return static_cast<int32_t>(d);
}

}  // namespace number_parse_detail

// The value ParseLeadingIntSpan gives the field [p, end), for a field whose end is already
// known (the data file's separators are found first), where at least 9 readable bytes follow
// `end` (their content is not part of the text): an optional sign and one to eight digits
// that fill the field are converted eight bytes at a time, with no branch on the number of
// digits; anything else takes the general rule.
inline int32_t ParseIntField(const char* p, const char* end) {
    if (number_parse_detail::kLittleEndian) {
        const char c = *p;
        const bool negative = c == '-';
        const char* q = p + ((negative || c == '+') ? 1 : 0);
        const std::ptrdiff_t length = end - q;
        if (length >= 1 && length <= 8) {
            uint64_t x;
            std::memcpy(&x, q, 8);
            const uint64_t nonDigit =
                ((x & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull) |
                (((x + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull);
            if ((nonDigit & (~0ull >> (8 * (8 - length)))) == 0) {
                const int32_t v = number_parse_detail::EightDigitsValue(x, length);
                return negative ? -v : v;
            }
        }
    }
    int32_t value = 0;
    ParseLeadingIntSpan(p, end, value);
    return value;
}

// ParseIntField for a field known to hold only digits after an optional leading minus sign
// (the data file's lines are checked for that as a whole): the digits are not checked again.
inline int32_t ParseDigitsField(const char* p, const char* end) {
    if (number_parse_detail::kLittleEndian) {
        const bool negative = *p == '-';
        const char* q = p + (negative ? 1 : 0);
        const std::ptrdiff_t length = end - q;
        if (static_cast<std::size_t>(length - 1) < 8) {
            uint64_t x;
            std::memcpy(&x, q, 8);
            const uint32_t v = static_cast<uint32_t>(number_parse_detail::EightDigitsValue(x, length));
            // Negated without a branch on the sign (unpredictable in a recording's samples).
            const uint32_t sign = 0u - static_cast<uint32_t>(negative);
            return static_cast<int32_t>((v ^ sign) - sign);
        }
    }
    return ParseIntField(p, end);
}
