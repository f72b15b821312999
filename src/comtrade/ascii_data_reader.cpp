#include <cstring>
#include <string_view>
#include <vector>

#include "comtrade/data_reader.h"
#include "comtrade/sample_store.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkorn::comtrade {
namespace {

// Values at or above this mark a missing sample and load as 0.
constexpr int32_t kMissingValue = 999999;

// Lines whose Values are computed together from their Raw entries.
constexpr int32_t kLinesPerBlock = 64;

// The commas of a line in order, found sixteen bytes at a time (eight without SSE2) before
// any field is converted, so that the fields' conversions do not wait on one another. The
// line is followed by LineReader::kReadablePastLine readable bytes.
class CommaScanner {
  public:
    CommaScanner(const char* line, std::size_t length) : line_(line), length_(length) { mask_ = MaskAt(0); }

    // Position of the next comma, or the line's length when there is none.
    std::size_t Next() {
        while (mask_ == 0) {
            base_ += kWidth;
            if (base_ >= length_) return length_;
            mask_ = MaskAt(base_);
        }
        const std::size_t at = base_ + static_cast<std::size_t>(FirstBit(mask_));
        mask_ &= mask_ - 1;
        return at;
    }

  private:
#if defined(__SSE2__)
    static constexpr std::size_t kWidth = 16;
    // Bit k set when byte `from` + k is a comma of the line.
    uint32_t MaskAt(std::size_t from) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + from));
        uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
        if (length_ - from < kWidth) mask &= (1u << (length_ - from)) - 1;
        return mask;
    }
    static int FirstBit(uint32_t mask) { return __builtin_ctz(mask); }
    uint32_t mask_ = 0;
#else
    static constexpr std::size_t kWidth = 8;
    // The high bit of byte k set when byte `from` + k is a comma of the line (exact per byte).
    uint64_t MaskAt(std::size_t from) const {
        uint64_t x;
        std::memcpy(&x, line_ + from, 8);
        if (!number_parse_detail::kLittleEndian) x = ByteSwapped(x);
        const uint64_t t = x ^ 0x2C2C2C2C2C2C2C2Cull;
        uint64_t mask = ~(((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t | 0x7F7F7F7F7F7F7F7Full);
        if (length_ - from < kWidth) mask &= (uint64_t{1} << (8 * (length_ - from))) - 1;
        return mask;
    }
    static uint64_t ByteSwapped(uint64_t x) {
        uint64_t y = 0;
        for (int k = 0; k < 8; ++k) y = (y << 8) | ((x >> (8 * k)) & 0xFF);
        return y;
    }
    static int FirstBit(uint64_t mask) { return number_parse_detail::FirstFlaggedByte(mask); }
    uint64_t mask_ = 0;
#endif
    const char* line_;
    std::size_t length_;
    std::size_t base_ = 0;
};

// One line: sample number, time stamp, then one integer per channel, each field running from
// a comma to the next (or to the line end; fields after the last channel are ignored). With
// rows, stores the line's time in *time and its raw sample of channel j in rows[j][row];
// without, only checks that the line has its fields. A line that fails may leave some of its
// raw samples in the rows (the caller stores only the lines read whole) and its time stored,
// as the time comes first.
template <bool kStore>
inline bool ReadLine(std::string_view line, float timeMultiplier, float* time, int32_t* const* rows,
                     int32_t channelCount, int32_t row) {
    const char* const text = line.data();
    const std::size_t length = line.size();
    CommaScanner commas(text, length);
    std::size_t comma = commas.Next();
    if (comma == length) return false;
    std::size_t next = commas.Next();
    const int32_t stamp = ParseIntField(text + comma + 1, text + next);
    if (kStore) *time = static_cast<float>(stamp) * timeMultiplier;
    for (int32_t j = 0; j < channelCount; ++j) {
        if (next == length) return false;
        comma = next;
        next = commas.Next();
        if (kStore) {
            const int32_t value = ParseIntField(text + comma + 1, text + next);
            rows[j][row] = value >= kMissingValue ? 0 : value;
        }
    }
    return true;
}

}  // namespace

int32_t ReadAsciiData(const std::string& datPath, const VelkornSampleOverride* sampleOverride,
                      Recording& recording) {
    LineReader reader;
    if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    const int32_t n = recording.SampleCount > 0 ? recording.SampleCount : 0;
    const int32_t channels = recording.ChannelCount > 0 ? recording.ChannelCount : 0;
    std::string_view line;

    // A complete line holds at least two commas before the first value and one per further
    // channel, then a line end. A file too small for the claimed lines is answered without
    // allocating for them: the same lines are only checked, to tell a line with too few
    // fields from a file that ends early.
    const long long size = reader.FileSize();
    const long long minimumLine = static_cast<long long>(channels) + 2;
    if (reader.FileSizeKnown() && n > 0 && (size + 1) / minimumLine < n) {
        for (int32_t i = 0; i < n; ++i) {
            if (!reader.Next(line)) return VELKORN_E_SHORT;
            if (!ReadLine<false>(line, 0.0f, nullptr, nullptr, channels, 0)) return VELKORN_E_FORMAT;
        }
        // Not reached for a file of that size; should it be, the lines are read again.
        if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    }

    if (const int32_t status = AllocateSampleArrays(recording)) return status;
    const StoreFence fence;
    // The raw samples of one block of lines, a row of kLinesPerBlock entries per channel.
    std::vector<int32_t> block(static_cast<std::size_t>(channels) * kLinesPerBlock);
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    std::vector<int32_t*> rows(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) {
        sinks[static_cast<std::size_t>(j)] = SinkOf(recording, recording.Channels[j], false);
        rows[static_cast<std::size_t>(j)] = block.data() + static_cast<std::size_t>(j) * kLinesPerBlock;
    }
    auto store = [&sinks, &rows](int32_t first, int32_t count) {
        for (std::size_t j = 0; j < sinks.size(); ++j) StoreSamples(sinks[j], rows[j], first, count);
    };

    float* const times = recording.SampleTimes.get();
    const float multiplier = recording.TimeMultiplier;
    for (int32_t first = 0; first < n; first += kLinesPerBlock) {
        const int32_t count = n - first < kLinesPerBlock ? n - first : kLinesPerBlock;
        for (int32_t i = first; i < first + count; ++i) {
            const int32_t status =
                !reader.Next(line) ? VELKORN_E_SHORT
                : !ReadLine<true>(line, multiplier, times + i, rows.data(), channels, i - first)
                    ? VELKORN_E_FORMAT
                    : 0;
            if (status) {
                store(first, i - first);  // the lines read whole stay in the arrays
                ClearUnreadSamples(recording, i);
                return status;
            }
        }
        store(first, count);
    }
    reader.Close();
    ApplySampleOverride(sampleOverride, recording);
    return 0;
}

}  // namespace velkorn::comtrade
