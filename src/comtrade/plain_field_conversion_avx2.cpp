/*
 * Turns the digit fields of a plain line into samples in groups of four and writes them stride
 * entries apart. A group with a field that does not suit the registers, and the up to three fields
 * left at the end, go through ConvertField, so a sample does not depend on how its field was
 * grouped.
 */
#include "comtrade/plain_field_conversion_kernels.h"
#include "platform/cpu_features.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::comtrade {

// Four fields in the four 64-bit lanes: the eight bytes from each field's start, the sign
// byte shifted out, the digits moved to the top bytes (zeros below them), then combined in
// pairs, fours and eights by multiply-adds. A field of more than eight bytes, or without a
// digit, sends its four to the one-at-a-time rule.
VELKORN_AVX2_TARGET void ConvertFieldsAvx2(const char* line, const std::size_t* commaAt, int32_t count,
                                           int32_t* out, std::size_t stride) {
    static_assert(sizeof(std::size_t) == 8, "four offsets fill a 256-bit register");
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i eight = _mm256_set1_epi64x(8);
    const __m256i lowByte = _mm256_set1_epi64x(0xFF);
    const __m256i minus = _mm256_set1_epi64x('-');
    const __m256i zeroDigit = _mm256_set1_epi8('0');
    const __m256i tensAndOnes = _mm256_set1_epi16(0x010A);          // bytes 10, 1
    const __m256i hundredsAndOnes = _mm256_set1_epi32(0x00010064);  // words 100, 1
    const __m256i tenThousand = _mm256_set1_epi64x(10000);
    // The compare below tests for greater-than, so a bound of 999998 catches 999999 and above.
    const __m256i lastPresent = _mm256_set1_epi64x(kMissingSample - 1);
    const __m256i lowWords = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    int32_t k = 1;
    for (; k + 3 <= count; k += 4) {
        const std::size_t* c = commaAt + k;
        const __m256i begin = _mm256_add_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), one);
        const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 1));
        auto bytesAt = [line](std::size_t comma) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + comma + 1));
        };
        const __m256i x =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(bytesAt(c[0]), bytesAt(c[1]))),
                                    _mm_unpacklo_epi64(bytesAt(c[2]), bytesAt(c[3])), 1);
        const __m256i negative = _mm256_cmpeq_epi64(_mm256_and_si256(x, lowByte), minus);
        const __m256i bytes = _mm256_sub_epi64(end, begin);
        const __m256i digits = _mm256_add_epi64(bytes, negative);
        // Fewer than one digit means an empty field or a lone minus. The length test counts the
        // sign too, because x holds only a field's first eight bytes: -1234567 passes, -12345678
        // does not.
        const __m256i outside =
            _mm256_or_si256(_mm256_cmpgt_epi64(one, digits), _mm256_cmpgt_epi64(bytes, eight));
        if (!_mm256_testz_si256(outside, outside)) {
            for (int32_t f = k; f < k + 4; ++f) ConvertField(line, commaAt, f, out, stride);
            continue;
        }
        __m256i d = _mm256_sub_epi8(_mm256_srlv_epi64(x, _mm256_and_si256(negative, eight)), zeroDigit);
        // The left shift pushes out whatever followed the field in the loaded bytes. For -123,
        // digits is 3 and the shift 40 bits, leaving 0 0 0 0 0 1 2 3 from the lowest byte up.
        d = _mm256_sllv_epi64(d, _mm256_slli_epi64(_mm256_sub_epi64(eight, digits), 3));
        const __m256i fours = _mm256_madd_epi16(_mm256_maddubs_epi16(d, tensAndOnes), hundredsAndOnes);
        // The leading four digits sit in the low half of the lane. For -123 the pairs are 0, 0, 1,
        // 23 and the fours 0 and 123, so v is 0 * 10000 + 123.
        __m256i v = _mm256_add_epi64(_mm256_mul_epu32(fours, tenThousand), _mm256_srli_epi64(fours, 32));
        // In a lane with a sign negative is -1, and flipping the bits then adding one negates v;
        // elsewhere it is 0 and v passes unchanged.
        v = _mm256_sub_epi64(_mm256_xor_si256(v, negative), negative);
        v = _mm256_andnot_si256(_mm256_cmpgt_epi64(v, lastPresent), v);
        // Eight digits at most fit in 32 bits, so the low half of each lane is the whole sample,
        // sign included.
        const __m128i samples = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, lowWords));
        int32_t* o = out + static_cast<std::size_t>(k - 1) * stride;
        o[0] = _mm_cvtsi128_si32(samples);
        o[stride] = _mm_extract_epi32(samples, 1);
        o[2 * stride] = _mm_extract_epi32(samples, 2);
        o[3 * stride] = _mm_extract_epi32(samples, 3);
    }
    for (; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

}  // namespace velkorn::comtrade
#endif
