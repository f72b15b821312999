/*
 * Turns the digit fields of a plain line into samples in groups of eight. Each group loads the
 * fields' first bytes and their bounds, tests all lanes together, and then either computes and
 * scatters eight samples or hands the whole group to ConvertField. The fields after the last full
 * group take that same rule, so both paths store equal values.
 */
#include "comtrade/plain_field_conversion_kernels.h"
#include "platform/cpu_features.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::comtrade {
namespace {

// The eight bytes from the start of each of the four fields after the commas at c[0..3].
VELKORN_AVX2_TARGET inline __m256i FirstBytesOfFour(const char* line, const std::size_t* c) {
    auto bytesAt = [line](std::size_t comma) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + comma + 1));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(bytesAt(c[0]), bytesAt(c[1]))),
                                   _mm_unpacklo_epi64(bytesAt(c[2]), bytesAt(c[3])), 1);
}

}  // namespace

// The same steps on eight fields in the eight 64-bit lanes of a 512-bit register, with the
// lanes' tests in mask registers and the eight samples scattered to their rows at once.
VELKORN_AVX512_TARGET void ConvertFieldsAvx512(const char* line, const std::size_t* commaAt, int32_t count,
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
    // The offsets count int32_t entries, which the scatter's scale of 4 turns into bytes. With a
    // stride of 10, the last field of a group lands 70 entries after its first.
    const __m512i rows = _mm512_setr_epi64(0, s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 7 * s);
    int32_t k = 1;
    for (; k + 7 <= count; k += 8) {
        const std::size_t* c = commaAt + k;
        const __m512i begin = _mm512_add_epi64(_mm512_loadu_si512(c), one);
        // A field ends at the comma that starts the next one, so the ends are the same offsets
        // read one entry further on, up to commaAt[count + 1].
        const __m512i end = _mm512_loadu_si512(c + 1);
        const __m512i x = _mm512_inserti64x4(_mm512_castsi256_si512(FirstBytesOfFour(line, c)),
                                             FirstBytesOfFour(line, c + 4), 1);
        const __mmask8 negative = _mm512_cmpeq_epi64_mask(_mm512_and_si512(x, lowByte), minus);
        const __m512i bytes = _mm512_sub_epi64(end, begin);
        const __m512i digits = _mm512_mask_sub_epi64(bytes, negative, bytes, one);
        // One unsuitable field takes all eight off the vector path, since the steps below need 1
        // to 8 digits in each lane.
        if (_mm512_cmplt_epi64_mask(digits, one) | _mm512_cmpgt_epi64_mask(bytes, eight)) {
            for (int32_t f = k; f < k + 8; ++f) ConvertField(line, commaAt, f, out, stride);
            continue;
        }
        // Only signed lanes shift. The zero byte that enters at their top turns to junk in the
        // subtraction, but the next shift drops it, as a signed field here has at most seven
        // digits.
        __m512i d = _mm512_sub_epi8(_mm512_mask_srli_epi64(x, negative, x, 8), zeroDigit);
        d = _mm512_sllv_epi64(d, _mm512_slli_epi64(_mm512_sub_epi64(eight, digits), 3));
        const __m512i fours = _mm512_madd_epi16(_mm512_maddubs_epi16(d, tensAndOnes), hundredsAndOnes);
        // For 12345678 the pairs are 12, 34, 56, 78 and the fours 1234 and 5678, giving 1234 *
        // 10000 + 5678.
        __m512i v = _mm512_add_epi64(_mm512_mul_epu32(fours, tenThousand), _mm512_srli_epi64(fours, 32));
        v = _mm512_mask_sub_epi64(v, negative, _mm512_setzero_si512(), v);
        // The test is signed and follows the negation, so 12345678 becomes 0 while -2345678 is
        // kept.
        v = _mm512_mask_mov_epi64(v, _mm512_cmpgt_epi64_mask(v, lastPresent), _mm512_setzero_si512());
        _mm512_i64scatter_epi32(out + static_cast<std::size_t>(k - 1) * stride, rows,
                                _mm512_cvtepi64_epi32(v), 4);
    }
    for (; k <= count; ++k) ConvertField(line, commaAt, k, out, stride);
}

}  // namespace velkorn::comtrade
#endif
