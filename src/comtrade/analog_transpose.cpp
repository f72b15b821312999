/*
 * Transposes eight channels in plain C++, needing no SSE2.
 */
#include "comtrade/analog_transpose.h"

namespace velkorn::comtrade {

void TransposeAnalogPortable(const unsigned char* p, std::size_t record, int32_t count,
                             int32_t* const* rows) {
    // From record 0, the SSE2 form's remainder loop does all the work.
    TransposeEachRecord(p, record, 0, count, rows);
}

}  // namespace velkorn::comtrade
