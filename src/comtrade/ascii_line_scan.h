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

// The ways of finding the bytes: eight at a time in integer registers (any machine), sixteen
// at a time with SSE2, thirty-two at a time with AVX2, sixty-four with AVX-512 (which also
// packs the commas' offsets by byte compression). All give the same scan.
enum class LineScanKernel { Portable, Sse2, Avx2, Avx512 };

// The scanner of a kernel, or null where this build or this processor lacks it.
LineScanner LineScannerOf(LineScanKernel kernel);
// The fastest scanner this processor runs.
LineScanner FastestLineScanner();

}  // namespace velkorn::comtrade
