#include "comtrade/plain_field_conversion_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace velkorn::comtrade {

// Two fields in the two 64-bit lanes of an SSE2 register (the 32-bit build's kernel): each
// field's sign and length found in integer registers, the digits moved to the top bytes by one
// shift per lane, then combined in pairs (multiply-adds of 16-bit digits), fours and eights.
void ConvertFieldsSse2(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                       std::size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i zeroDigit = _mm_set1_epi8('0');
    const __m128i tensAndOnes = _mm_set1_epi32(0x0001000A);      // words 10, 1
    const __m128i hundredsAndOnes = _mm_set1_epi32(0x00010064);  // words 100, 1
    const __m128i tenThousand = _mm_set1_epi32(10000);
    int32_t k = 1;
    for (; k + 1 <= count; k += 2) {
        const std::size_t at = static_cast<std::size_t>(k);
        const char* b0 = line + commaAt[at] + 1;
        const char* b1 = line + commaAt[at + 1] + 1;
        const bool negative0 = *b0 == '-', negative1 = *b1 == '-';
        b0 += negative0;
        b1 += negative1;
        const std::ptrdiff_t length0 = line + commaAt[at + 1] - b0, length1 = line + commaAt[at + 2] - b1;
        if (static_cast<std::size_t>(length0 - 1) >= 8 || static_cast<std::size_t>(length1 - 1) >= 8) {
            ConvertField(line, commaAt, k, out, stride);
            ConvertField(line, commaAt, k + 1, out, stride);
            continue;
        }
        const __m128i d0 = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b0)), zeroDigit);
        const __m128i d1 = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b1)), zeroDigit);
        const __m128i top0 = _mm_sll_epi64(d0, _mm_cvtsi32_si128(static_cast<int>(8 * (8 - length0))));
        const __m128i top1 = _mm_sll_epi64(d1, _mm_cvtsi32_si128(static_cast<int>(8 * (8 - length1))));
        const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(top0, zero), tensAndOnes),
                                              _mm_madd_epi16(_mm_unpacklo_epi8(top1, zero), tensAndOnes));
        const __m128i fours = _mm_madd_epi16(pairs, hundredsAndOnes);
        const __m128i eights = _mm_add_epi64(_mm_mul_epu32(fours, tenThousand), _mm_srli_epi64(fours, 32));
        const int32_t v0 = _mm_cvtsi128_si32(eights), v1 = _mm_cvtsi128_si32(_mm_srli_si128(eights, 8));
        int32_t* o = out + (at - 1) * stride;
        o[0] = SampleOf(negative0 ? -v0 : v0);
        o[stride] = SampleOf(negative1 ? -v1 : v1);
    }
    for (; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

}  // namespace velkorn::comtrade
#endif
