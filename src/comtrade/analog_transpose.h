// The 16-bit analog values of eight neighbouring channels over a block of BINARY records, each
// channel's into a row of its own: one record at a time in integer registers, or eight channels by
// eight records transposed in SSE2 registers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velkorn::comtrade {

inline int16_t Int16At(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Stores the little-endian 16-bit values at p + 2k of `count` records `record` bytes apart,
// sign-extended, as rows[k][0 .. count-1] for the eight channels k.
using AnalogTranspose = void (*)(const unsigned char* p, std::size_t record, int32_t count,
                                 int32_t* const* rows);

// The forms of the levels (comtrade/comtrade_kernels.h holds the table).
void TransposeAnalogPortable(const unsigned char* p, std::size_t record, int32_t count, int32_t* const* rows);
void TransposeAnalogSse2(const unsigned char* p, std::size_t record, int32_t count, int32_t* const* rows);

// Records r .. count-1, one at a time.
inline void TransposeEachRecord(const unsigned char* p, std::size_t record, int32_t r, int32_t count,
                                int32_t* const* rows) {
    for (p += static_cast<std::size_t>(r) * record; r < count; ++r, p += record)
        for (int k = 0; k < 8; ++k) rows[k][r] = Int16At(p + 2 * k);
}

}  // namespace velkorn::comtrade
