#include "comtrade/analog_transpose.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace velkorn::comtrade {
namespace {

// Eight little-endian 16-bit values at `p` of eight records `stride` bytes apart: stores them
// sign-extended as rows[k][r .. r + 7] for the eight channels k.
inline void StoreTransposed(const unsigned char* p, std::size_t stride, int32_t* const* rows, int32_t r) {
    __m128i row[8];
    for (int i = 0; i < 8; ++i) row[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * stride));
    // Three rounds of interleaving turn rows (records) into columns (channels).
    const __m128i a0 = _mm_unpacklo_epi16(row[0], row[1]), a1 = _mm_unpackhi_epi16(row[0], row[1]);
    const __m128i a2 = _mm_unpacklo_epi16(row[2], row[3]), a3 = _mm_unpackhi_epi16(row[2], row[3]);
    const __m128i a4 = _mm_unpacklo_epi16(row[4], row[5]), a5 = _mm_unpackhi_epi16(row[4], row[5]);
    const __m128i a6 = _mm_unpacklo_epi16(row[6], row[7]), a7 = _mm_unpackhi_epi16(row[6], row[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    const __m128i column[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4),
                               _mm_unpacklo_epi64(b1, b5), _mm_unpackhi_epi64(b1, b5),
                               _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                               _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
    for (int k = 0; k < 8; ++k) {
        // Each 16-bit value into the top half of a 32-bit lane, then shifted down with its sign.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(column[k], column[k]), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(column[k], column[k]), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[k] + r), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[k] + r + 4), high);
    }
}

}  // namespace

void TransposeAnalogSse2(const unsigned char* p, std::size_t record, int32_t count, int32_t* const* rows) {
    int32_t r = 0;
    for (; r + 8 <= count; r += 8) StoreTransposed(p + static_cast<std::size_t>(r) * record, record, rows, r);
    TransposeEachRecord(p, record, r, count, rows);
}

}  // namespace velkorn::comtrade
#endif
