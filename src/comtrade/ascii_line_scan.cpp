#include "comtrade/ascii_line_scan.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define VELKORN_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define VELKORN_ALWAYS_INLINE inline
#endif

namespace velkorn::comtrade {
namespace {

// One bit per byte of a 64-byte block, bit k for byte k.
struct BlockMasks {
    uint64_t comma;
    uint64_t newline;
    uint64_t minus;
    uint64_t other;  // neither a digit, a comma nor a minus sign
};

inline int TrailingZeros(uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(x);
#else
    int n = 0;
    while (!(x & 1)) {
        x >>= 1;
        ++n;
    }
    return n;
#endif
}

template <bool kPopcnt>
inline int CountBits(uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
    if (kPopcnt) return __builtin_popcountll(x);
#endif
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Appends the offsets base + k of the set bits k of `bits` to out[count...], eight at a time
// whatever their number (up to 7 entries past the last one hold anything), so that the loop
// branches once per eight commas rather than on each.
template <bool kPopcnt>
inline void AppendBitOffsets(uint64_t bits, std::size_t base, std::size_t* out, int32_t& count) {
    const int n = CountBits<kPopcnt>(bits);
    std::size_t* o = out + count;
    // The top bit stands in for an exhausted word so that no count of zeros meets zero.
    constexpr uint64_t kTop = uint64_t{1} << 63;
    for (int k = 0; k < n; k += 8) {
        for (int i = 0; i < 8; ++i) {
            o[k + i] = base + static_cast<std::size_t>(TrailingZeros(bits | kTop));
            bits &= bits - 1;
        }
    }
    count += n;
}

// The scan of one line over blocks of 64 bytes whose masks `Kernel::At` finds.
// Inlined into each kernel's entry, so that it is compiled for that kernel's instructions.
template <class Kernel>
VELKORN_ALWAYS_INLINE LineScan ScanWith(const char* line, std::size_t* commaAt, int32_t wanted) {
    int32_t found = 0;
    std::size_t bad = 0;  // bytes that keep the line from being plain
    uint64_t strayMinus = 0;
    uint64_t commaBefore = 1;  // the line's start opens a field as a comma does
    for (std::size_t base = 0;; base += 64) {
        BlockMasks m = Kernel::At(line + base);
        const int end = m.newline ? TrailingZeros(m.newline) : 64;
        if (end < 64) {
            const uint64_t inLine = (uint64_t{1} << end) - 1;
            m.comma &= inLine;
            m.minus &= inLine;
            m.other &= inLine;
        }
        bad += static_cast<std::size_t>(CountBits<Kernel::kPopcnt>(m.other));
        strayMinus |= m.minus & ~((m.comma << 1) | commaBefore);
        commaBefore = m.comma >> 63;
        if (found < wanted) Kernel::Append(m.comma, base, commaAt, found);
        if (end < 64) {
            const std::size_t newline = base + static_cast<std::size_t>(end);
            // A CR just before the LF belongs to the line end.
            if (newline > 0 && line[newline - 1] == '\r') --bad;
            return LineScan{newline, found < wanted ? found : wanted, bad == 0 && strayMinus == 0};
        }
    }
}

// Eight bytes at a time in integer registers: exact per-byte tests (no carry crosses a byte),
// their flags gathered into one bit per byte.
struct PortableKernel {
    static constexpr bool kPopcnt = false;
    static void Append(uint64_t bits, std::size_t base, std::size_t* out, int32_t& count) {
        AppendBitOffsets<kPopcnt>(bits, base, out, count);
    }
    static constexpr uint64_t kOnes = 0x0101010101010101ull;
    static constexpr uint64_t kHigh = 0x8080808080808080ull;

    // The high bit of each byte of x that equals c.
    static uint64_t Equal(uint64_t x, unsigned char c) {
        const uint64_t t = x ^ (kOnes * c);
        return ~(((t & ~kHigh) + ~kHigh) | t | ~kHigh);
    }
    // One bit per byte from the high bits of each byte's flag.
    static uint64_t Bits(uint64_t flags) { return ((flags >> 7) * 0x0102040810204080ull) >> 56; }

    static BlockMasks At(const char* p) {
        BlockMasks m{0, 0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            unsigned char bytes[8];
            std::memcpy(bytes, p + 8 * k, 8);
            uint64_t x = 0;
            for (int b = 7; b >= 0; --b) x = (x << 8) | bytes[b];  // byte b in bits 8b.. on any machine
            const uint64_t comma = Equal(x, ','), minus = Equal(x, '-');
            // A digit: below 0x80, at least '0' and below ':'.
            const uint64_t low = x & ~kHigh;
            const uint64_t digit = (low + kOnes * (0x80 - '0')) & ~(low + kOnes * (0x80 - ':')) & ~x & kHigh;
            const int shift = 8 * k;
            m.comma |= Bits(comma) << shift;
            m.newline |= Bits(Equal(x, '\n')) << shift;
            m.minus |= Bits(minus) << shift;
            m.other |= (~Bits(comma | minus | digit) & 0xFF) << shift;
        }
        return m;
    }
};

#if defined(__SSE2__)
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
            m.other |= (bits(allowed) ^ 0xFFFF) << shift;
        }
        return m;
    }
};
#endif

#if defined(VELKORN_AVX2_KERNELS)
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
            const __m256i digit =
                _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(b, _mm256_set1_epi8('0')), nine), nine);
            const __m256i allowed = _mm256_or_si256(_mm256_or_si256(comma, minus), digit);
            const int shift = 32 * k;
            m.comma |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(comma))) << shift;
            m.newline |= static_cast<uint64_t>(static_cast<uint32_t>(
                             _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n')))))
                         << shift;
            m.minus |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(minus))) << shift;
            m.other |= static_cast<uint64_t>(~static_cast<uint32_t>(_mm256_movemask_epi8(allowed))) << shift;
        }
        return m;
    }
};

VELKORN_AVX2_TARGET LineScan ScanAvx2(const char* line, std::size_t* commaAt, int32_t wanted) {
    return ScanWith<Avx2Kernel>(line, commaAt, wanted);
}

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

VELKORN_AVX512_TARGET LineScan ScanAvx512(const char* line, std::size_t* commaAt, int32_t wanted) {
    return ScanWith<Avx512Kernel>(line, commaAt, wanted);
}
#endif

LineScan ScanPortable(const char* line, std::size_t* commaAt, int32_t wanted) {
    return ScanWith<PortableKernel>(line, commaAt, wanted);
}

#if defined(__SSE2__)
LineScan ScanSse2(const char* line, std::size_t* commaAt, int32_t wanted) {
    return ScanWith<Sse2Kernel>(line, commaAt, wanted);
}
#endif

}  // namespace

LineScanner LineScannerOf(LineScanKernel kernel) {
    switch (kernel) {
        case LineScanKernel::Portable:
            return ScanPortable;
        case LineScanKernel::Sse2:
#if defined(__SSE2__)
            return ScanSse2;
#else
            return nullptr;
#endif
        case LineScanKernel::Avx2:
#if defined(VELKORN_AVX2_KERNELS)
            if (ProcessorRunsAvx2()) return ScanAvx2;
#endif
            return nullptr;
        case LineScanKernel::Avx512:
#if defined(VELKORN_AVX2_KERNELS)
            if (ProcessorRunsAvx512()) return ScanAvx512;
#endif
            return nullptr;
    }
    return nullptr;
}

LineScanner FastestLineScanner() {
    static const LineScanner fastest = [] {
        for (const LineScanKernel k : {LineScanKernel::Avx512, LineScanKernel::Avx2, LineScanKernel::Sse2})
            if (const LineScanner s = LineScannerOf(k)) return s;
        return LineScannerOf(LineScanKernel::Portable);
    }();
    return fastest;
}

}  // namespace velkorn::comtrade
