/*
 * Reads a number from the front of a text, ignoring whatever follows it. Both integer overloads
 * end in the header's ParseLeadingIntSpan, whose end pointer becomes an index. The double version
 * handles blanks and sign itself and leaves the digits to std::from_chars.
 */
#include "platform/number_parse.h"

#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int32_t ParseLeadingInt(std::string_view text, std::size_t& stop) {
    int32_t value = 0;
    const char* begin = text.data();
    const char* after = ParseLeadingIntSpan(begin, begin + text.size(), value);
    // Without a number the span routine returns begin, so stop is 0 even when blanks were skipped.
    stop = static_cast<std::size_t>(after - begin);
    return value;
}

int32_t ParseLeadingInt(std::string_view text) {
    std::size_t stop = 0;
    return ParseLeadingInt(text, stop);
}

double ParseLeadingDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes the longest prefix of the fixed or scientific form, sign excluded.
    if (i >= text.size() || text[i] == '-' || text[i] == '+') return 0.0;
    double value = 0.0;
    const auto result =
        std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity for a huge value, 0 for a tiny one.
        const std::string_view number(text.data() + i,
                                      static_cast<std::size_t>(result.ptr - (text.data() + i)));
        // from_chars leaves value untouched when out of range, so the exponent's sign picks the
        // result: "1e-400" gives 0, "1e400" infinity.
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    // Applied last, so "-1e400" becomes negative infinity.
    return negative ? -value : value;
}
