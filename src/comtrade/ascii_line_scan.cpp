#include <cstring>

#include "comtrade/ascii_line_scan_blocks.h"

namespace velkorn::comtrade {
namespace line_scan {
namespace {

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

}  // namespace
}  // namespace line_scan

LineScan ScanLinePortable(const char* line, std::size_t* commaAt, int32_t wanted) {
    return line_scan::ScanWith<line_scan::PortableKernel>(line, commaAt, wanted);
}

}  // namespace velkorn::comtrade
