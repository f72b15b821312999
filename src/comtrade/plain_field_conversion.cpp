/*
 * Converts fields 1 to count one at a time with ConvertField, the rule the wider kernels fall back
 * on.
 */
#include "comtrade/plain_field_conversion_kernels.h"

namespace velkorn::comtrade {

void ConvertFieldsPortable(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                           std::size_t stride) {
    for (int32_t k = 1; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

}  // namespace velkorn::comtrade
