// The structure of one line of an ASCII data file, found 64 bytes at a time before any field
// is converted: where the line ends, where its commas are (so that the fields' conversions do
// not wait on one another), and whether every field can take the plain integer conversion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velkorn::comtrade {

struct LineScan {
    // Offset of the LF that ends the line (a CR before it is still part of the bytes before).
    std::size_t newline;
    // Commas found before the LF, at most the number asked for.
    int32_t commas;
    // Every byte before the line end (an LF, or a CR LF) is a digit, a comma, or a minus sign
    // at the start of a field: each field is then empty, a lone minus sign, or an optional
    // minus sign followed by digits only.
    bool plain;
};

// Extra entries past `wanted` that a scanner may write into its comma array.
constexpr int32_t kLineScanSlack = 64;

// Scans the line at `line`, which ends with an LF followed by at least 63 readable bytes (not
// part of the text): stores the offsets of its first `wanted` commas in commaAt (room for
// wanted + kLineScanSlack entries; those after the commas found hold anything).
using LineScanner = LineScan (*)(const char* line, std::size_t* commaAt, int32_t wanted);

}  // namespace velkorn::comtrade
