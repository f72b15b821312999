// The line scan written once over the block masks of each level: the masks of a 64-byte block
// (one bit per byte) come from the level's own instructions, everything else is shared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comtrade/ascii_line_scan.h"
#include "platform/cpu_features.h"

namespace velkorn::comtrade {

// The forms of the levels (comtrade/comtrade_kernels.h holds the table).
LineScan ScanLinePortable(const char* line, std::size_t* commaAt, int32_t wanted);
LineScan ScanLineSse2(const char* line, std::size_t* commaAt, int32_t wanted);
LineScan ScanLineAvx2(const char* line, std::size_t* commaAt, int32_t wanted);
LineScan ScanLineAvx512(const char* line, std::size_t* commaAt, int32_t wanted);

namespace line_scan {

// One bit per byte of a 64-byte block, bit k for byte k.
struct BlockMasks {
    uint64_t comma;
    uint64_t newline;
    uint64_t minus;
    uint64_t other;  // neither a digit, a comma nor a minus sign
};

VELKORN_ALWAYS_INLINE int TrailingZeros(uint64_t x) {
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
VELKORN_ALWAYS_INLINE int CountBits(uint64_t x) {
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
VELKORN_ALWAYS_INLINE void AppendBitOffsets(uint64_t bits, std::size_t base, std::size_t* out,
                                            int32_t& count) {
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

// The scan of one line over blocks of 64 bytes whose masks `Kernel::At` finds, the same for
// every level; inlined into each level's entry, so that it is compiled for its instructions.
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

}  // namespace line_scan
}  // namespace velkorn::comtrade
