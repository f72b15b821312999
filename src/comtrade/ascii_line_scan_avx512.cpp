// The line scan at the AVX-512 level: the whole block in one compare, the commas' offsets packed
// by byte compression.
#include "comtrade/ascii_line_scan_blocks.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::comtrade {
namespace line_scan {
namespace {

// The masks straight from byte compares into mask registers, and the commas' offsets packed
// by byte compression, eight widened at a time.
struct Avx512Kernel {
    static constexpr bool kPopcnt = true;
    VELKORN_AVX512_TARGET static BlockMasks At(const char* p) {
        const __m512i b = _mm512_loadu_si512(p);
        const uint64_t comma = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(','));
        const uint64_t minus = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8('-'));
        const uint64_t digit =
            _mm512_cmple_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
        return BlockMasks{comma, _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8('\n')), minus,
                          ~(comma | minus | digit)};
    }
    VELKORN_AVX512_TARGET static void Append(uint64_t bits, std::size_t base, std::size_t* out,
                                             int32_t& count) {
        const int n = CountBits<kPopcnt>(bits);
        alignas(64) unsigned char at[64];
        _mm512_store_si512(
            at, _mm512_maskz_compress_epi8(
                    bits, _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
                                          46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30,
                                          29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)));
        const __m512i offset = _mm512_set1_epi64(static_cast<long long>(base));
        std::size_t* o = out + count;
        for (int k = 0; k < n; k += 8)
            _mm512_storeu_si512(
                o + k,
                _mm512_add_epi64(
                    _mm512_cvtepu8_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + k))), offset));
        count += n;
    }
};

}  // namespace
}  // namespace line_scan

VELKORN_AVX512_TARGET LineScan ScanLineAvx512(const char* line, std::size_t* commaAt, int32_t wanted) {
    return line_scan::ScanWith<line_scan::Avx512Kernel>(line, commaAt, wanted);
}

}  // namespace velkorn::comtrade
#endif
