// The line scan at the AVX2 level: thirty-two bytes to a compare, the bits counted by POPCNT.
#include "comtrade/ascii_line_scan_blocks.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::comtrade {
namespace line_scan {
namespace {

// Reads a 64-byte block as two unaligned halves and keeps nothing between blocks. ScanWith calls
// At first, cuts the masks at the LF, then hands the comma mask to Append while fewer commas than
// wanted are found.
struct Avx2Kernel {
    static constexpr bool kPopcnt = true;
    VELKORN_AVX2_TARGET static void Append(uint64_t bits, std::size_t base, std::size_t* out,
                                           int32_t& count) {
        AppendBitOffsets<kPopcnt>(bits, base, out, count);
    }
    VELKORN_AVX2_TARGET static BlockMasks At(const char* p) {
        BlockMasks m{0, 0, 0, 0};
        for (int k = 0; k < 2; ++k) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const __m256i comma = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(','));
            const __m256i minus = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('-'));
            const __m256i nine = _mm256_set1_epi8(9);
            // Subtracting '0' wraps lower bytes to large unsigned values, so one test covers both
            // ends: '7' gives 7, the maximum stays 9 and it passes; '/' gives 255 and fails.
            const __m256i digit =
                _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(b, _mm256_set1_epi8('0')), nine), nine);
            const __m256i allowed = _mm256_or_si256(_mm256_or_si256(comma, minus), digit);
            const int shift = 32 * k;
            // Without the unsigned step, a comma at byte 31 would sign-extend into bits 32 to 63.
            m.comma |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(comma))) << shift;
            m.newline |= static_cast<uint64_t>(static_cast<uint32_t>(
                             _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n')))))
                         << shift;
            m.minus |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(minus))) << shift;
            // Inverted while still 32 bits wide, so the first half leaves the second half's bits
            // clear.
            m.other |= static_cast<uint64_t>(~static_cast<uint32_t>(_mm256_movemask_epi8(allowed))) << shift;
        }
        return m;
    }
};

}  // namespace
}  // namespace line_scan

VELKORN_AVX2_TARGET LineScan ScanLineAvx2(const char* line, std::size_t* commaAt, int32_t wanted) {
    return line_scan::ScanWith<line_scan::Avx2Kernel>(line, commaAt, wanted);
}

}  // namespace velkorn::comtrade
#endif
