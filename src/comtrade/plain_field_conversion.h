// The samples of a line of an ASCII data file whose scan found it plain (LineScan::plain):
// every field empty, a lone minus sign, or an optional minus sign followed by digits only.
// Several fields are converted at once where the processor allows it; every way gives the
// values ParseIntField gives each field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velkorn::comtrade {

// Values at or above this mark a missing sample, which loads as 0.
constexpr int32_t kMissingSample = 999999;

// The raw sample a field's integer stands for.
inline int32_t SampleOf(int32_t value) { return value >= kMissingSample ? 0 : value; }

// Stores the sample of field k (1 to count) of the plain line at `line`, the text from
// commaAt[k] + 1 to commaAt[k + 1], in out[(k - 1) * stride]. At least 9 readable bytes follow
// each field (not part of the text).
using PlainFieldConverter = void (*)(const char* line, const std::size_t* commaAt, int32_t count,
                                     int32_t* out, std::size_t stride);

}  // namespace velkorn::comtrade
