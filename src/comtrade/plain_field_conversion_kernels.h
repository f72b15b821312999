// The plain-field converters of the levels, and the general rule that each of them takes for a
// field it does not convert itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comtrade/plain_field_conversion.h"
#include "platform/number_parse.h"

namespace velkorn::comtrade {

// The forms of the levels (comtrade/comtrade_kernels.h holds the table).
void ConvertFieldsPortable(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                           std::size_t stride);
void ConvertFieldsSse2(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                       std::size_t stride);
void ConvertFieldsAvx2(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                       std::size_t stride);
void ConvertFieldsAvx512(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                         std::size_t stride);

// Field k alone, by the digits rule.
inline void ConvertField(const char* line, const std::size_t* commaAt, int32_t k, int32_t* out,
                         std::size_t stride) {
    const std::size_t at = static_cast<std::size_t>(k);
    out[(at - 1) * stride] = SampleOf(ParseDigitsField(line + commaAt[at] + 1, line + commaAt[at + 1]));
}

}  // namespace velkorn::comtrade
