// The line scan at the SSE2 level: sixteen bytes to a compare.
#include "comtrade/ascii_line_scan_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace velkorn::comtrade {
namespace line_scan {
namespace {

// Builds the block's masks from four unaligned 16-byte loads, each shifted to its quarter of the
// word. ScanWith trims them at the LF before Append sees the commas. SSE2 does not include POPCNT,
// so CountBits counts by arithmetic.
struct Sse2Kernel {
    static constexpr bool kPopcnt = false;
    static void Append(uint64_t bits, std::size_t base, std::size_t* out, int32_t& count) {
        AppendBitOffsets<kPopcnt>(bits, base, out, count);
    }
    static BlockMasks At(const char* p) {
        BlockMasks m{0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i comma = _mm_cmpeq_epi8(b, _mm_set1_epi8(','));
            const __m128i minus = _mm_cmpeq_epi8(b, _mm_set1_epi8('-'));
            const __m128i nine = _mm_set1_epi8(9);
            // The distance from '0' is taken modulo 256 and must be at most 9: ':' gives 10, so
            // the maximum is 10 and the compare fails.
            const __m128i digit =
                _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(b, _mm_set1_epi8('0')), nine), nine);
            const __m128i allowed = _mm_or_si128(_mm_or_si128(comma, minus), digit);
            const int shift = 16 * k;
            auto bits = [](__m128i v) {
                return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v)));
            };
            m.comma |= bits(comma) << shift;
            m.newline |= bits(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))) << shift;
            m.minus |= bits(minus) << shift;
            // Flips just the sixteen bits of this load; a full complement would mark later
            // quarters too. A '.' at byte 3 of the second load sets bit 19.
            m.other |= (bits(allowed) ^ 0xFFFF) << shift;
        }
        return m;
    }
};

}  // namespace
}  // namespace line_scan

LineScan ScanLineSse2(const char* line, std::size_t* commaAt, int32_t wanted) {
    return line_scan::ScanWith<line_scan::Sse2Kernel>(line, commaAt, wanted);
}

}  // namespace velkorn::comtrade
#endif
