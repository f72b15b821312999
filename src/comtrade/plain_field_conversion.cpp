#include "comtrade/plain_field_conversion.h"

#include <initializer_list>

#include "platform/cpu_features.h"
#include "platform/number_parse.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkorn::comtrade {
namespace {

inline void ConvertField(const char* line, const std::size_t* commaAt, int32_t k, int32_t* out,
                         std::size_t stride) {
    const std::size_t at = static_cast<std::size_t>(k);
    out[(at - 1) * stride] = SampleOf(ParseDigitsField(line + commaAt[at] + 1, line + commaAt[at + 1]));
}

void ConvertPortable(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
                     std::size_t stride) {
    for (int32_t k = 1; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

#if defined(__SSE2__)
// Two fields in the two 64-bit lanes of an SSE2 register (the 32-bit build's kernel): each
// field's sign and length found in integer registers, the digits moved to the top bytes by one
// shift per lane, then combined in pairs (multiply-adds of 16-bit digits), fours and eights.
void ConvertSse2(const char* line, const std::size_t* commaAt, int32_t count, int32_t* out,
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
#endif

#if defined(VELKORN_AVX2_KERNELS)
// The eight bytes from the start of each of the four fields after the commas at c[0..3].
VELKORN_AVX2_TARGET inline __m256i FirstBytesOfFour(const char* line, const std::size_t* c) {
    auto bytesAt = [line](std::size_t comma) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + comma + 1));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(bytesAt(c[0]), bytesAt(c[1]))),
                                   _mm_unpacklo_epi64(bytesAt(c[2]), bytesAt(c[3])), 1);
}

// Four fields in the four 64-bit lanes: the eight bytes from each field's start, the sign
// byte shifted out, the digits moved to the top bytes (zeros below them), then combined in
// pairs, fours and eights by multiply-adds. A field of more than eight bytes, or without a
// digit, sends its four to the one-at-a-time rule.
VELKORN_AVX2_TARGET void ConvertAvx2(const char* line, const std::size_t* commaAt, int32_t count,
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
        const __m256i outside =
            _mm256_or_si256(_mm256_cmpgt_epi64(one, digits), _mm256_cmpgt_epi64(bytes, eight));
        if (!_mm256_testz_si256(outside, outside)) {
            for (int32_t f = k; f < k + 4; ++f) ConvertField(line, commaAt, f, out, stride);
            continue;
        }
        __m256i d = _mm256_sub_epi8(_mm256_srlv_epi64(x, _mm256_and_si256(negative, eight)), zeroDigit);
        d = _mm256_sllv_epi64(d, _mm256_slli_epi64(_mm256_sub_epi64(eight, digits), 3));
        const __m256i fours = _mm256_madd_epi16(_mm256_maddubs_epi16(d, tensAndOnes), hundredsAndOnes);
        __m256i v = _mm256_add_epi64(_mm256_mul_epu32(fours, tenThousand), _mm256_srli_epi64(fours, 32));
        v = _mm256_sub_epi64(_mm256_xor_si256(v, negative), negative);
        v = _mm256_andnot_si256(_mm256_cmpgt_epi64(v, lastPresent), v);
        const __m128i samples = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, lowWords));
        int32_t* o = out + static_cast<std::size_t>(k - 1) * stride;
        o[0] = _mm_cvtsi128_si32(samples);
        o[stride] = _mm_extract_epi32(samples, 1);
        o[2 * stride] = _mm_extract_epi32(samples, 2);
        o[3 * stride] = _mm_extract_epi32(samples, 3);
    }
    for (; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

// The same steps on eight fields in the eight 64-bit lanes of a 512-bit register, with the
// lanes' tests in mask registers and the eight samples scattered to their rows at once.
VELKORN_AVX512_TARGET void ConvertAvx512(const char* line, const std::size_t* commaAt, int32_t count,
                                         int32_t* out, std::size_t stride) {
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i eight = _mm512_set1_epi64(8);
    const __m512i lowByte = _mm512_set1_epi64(0xFF);
    const __m512i minus = _mm512_set1_epi64('-');
    const __m512i zeroDigit = _mm512_set1_epi8('0');
    const __m512i tensAndOnes = _mm512_set1_epi16(0x010A);
    const __m512i hundredsAndOnes = _mm512_set1_epi32(0x00010064);
    const __m512i tenThousand = _mm512_set1_epi64(10000);
    const __m512i lastPresent = _mm512_set1_epi64(kMissingSample - 1);
    const long long s = static_cast<long long>(stride);
    const __m512i rows = _mm512_setr_epi64(0, s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 7 * s);
    int32_t k = 1;
    for (; k + 7 <= count; k += 8) {
        const std::size_t* c = commaAt + k;
        const __m512i begin = _mm512_add_epi64(_mm512_loadu_si512(c), one);
        const __m512i end = _mm512_loadu_si512(c + 1);
        const __m512i x = _mm512_inserti64x4(_mm512_castsi256_si512(FirstBytesOfFour(line, c)),
                                             FirstBytesOfFour(line, c + 4), 1);
        const __mmask8 negative = _mm512_cmpeq_epi64_mask(_mm512_and_si512(x, lowByte), minus);
        const __m512i bytes = _mm512_sub_epi64(end, begin);
        const __m512i digits = _mm512_mask_sub_epi64(bytes, negative, bytes, one);
        if (_mm512_cmplt_epi64_mask(digits, one) | _mm512_cmpgt_epi64_mask(bytes, eight)) {
            for (int32_t f = k; f < k + 8; ++f) ConvertField(line, commaAt, f, out, stride);
            continue;
        }
        __m512i d = _mm512_sub_epi8(_mm512_mask_srli_epi64(x, negative, x, 8), zeroDigit);
        d = _mm512_sllv_epi64(d, _mm512_slli_epi64(_mm512_sub_epi64(eight, digits), 3));
        const __m512i fours = _mm512_madd_epi16(_mm512_maddubs_epi16(d, tensAndOnes), hundredsAndOnes);
        __m512i v = _mm512_add_epi64(_mm512_mul_epu32(fours, tenThousand), _mm512_srli_epi64(fours, 32));
        v = _mm512_mask_sub_epi64(v, negative, _mm512_setzero_si512(), v);
        v = _mm512_mask_mov_epi64(v, _mm512_cmpgt_epi64_mask(v, lastPresent), _mm512_setzero_si512());
        _mm512_i64scatter_epi32(out + static_cast<std::size_t>(k - 1) * stride, rows,
                                _mm512_cvtepi64_epi32(v), 4);
    }
    for (; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}
#endif

}  // namespace

PlainFieldConverter PlainFieldConverterOf(PlainFieldKernel kernel) {
    switch (kernel) {
        case PlainFieldKernel::Portable:
            return ConvertPortable;
        case PlainFieldKernel::Sse2:
#if defined(__SSE2__)
            return ConvertSse2;
#else
            return nullptr;
#endif
        case PlainFieldKernel::Avx2:
#if defined(VELKORN_AVX2_KERNELS)
            if (ProcessorRunsAvx2()) return ConvertAvx2;
#endif
            return nullptr;
        case PlainFieldKernel::Avx512:
#if defined(VELKORN_AVX2_KERNELS)
            if (ProcessorRunsAvx512()) return ConvertAvx512;
#endif
            return nullptr;
    }
    return nullptr;
}

PlainFieldConverter FastestPlainFieldConverter() {
    for (const PlainFieldKernel k :
         {PlainFieldKernel::Avx512, PlainFieldKernel::Avx2, PlainFieldKernel::Sse2})
        if (const PlainFieldConverter c = PlainFieldConverterOf(k)) return c;
    return ConvertPortable;
}

}  // namespace velkorn::comtrade
