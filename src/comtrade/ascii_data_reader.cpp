#include <string_view>
#include <vector>

#include "comtrade/data_reader.h"
#include "comtrade/sample_store.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

namespace velkorn::comtrade {
namespace {

// Values at or above this mark a missing sample and load as 0.
constexpr int32_t kMissingValue = 999999;

// Position just after the next comma at or after p, or nullptr when the line has none. The
// comma is nearly always the very next character, so a plain scan beats a library search.
inline const char* AfterNextComma(const char* p, const char* end) {
    while (p < end) {
        if (*p++ == ',') return p;
    }
    return nullptr;
}

// One line: sample number, time stamp, then one integer per channel. With a block, stores the
// time and the values of block record r; without, only checks that the line has its fields.
inline bool ReadLine(std::string_view line, float timeMultiplier, float* time, SampleBlock* block, int32_t r,
                     int32_t channelCount) {
    const char* end = line.data() + line.size();
    const char* p = AfterNextComma(line.data(), end);
    if (!p) return false;
    int32_t value = 0;
    p = ParseLeadingIntQuick(p, end, value);
    if (time) *time = static_cast<float>(value) * timeMultiplier;
    for (int32_t j = 0; j < channelCount; ++j) {
        // The number stops before any comma, so the next comma lies after where it stopped.
        p = AfterNextComma(p, end);
        if (!p) return false;
        p = ParseLeadingIntQuick(p, end, value);
        if (block) block->Channel(j)[r] = value >= kMissingValue ? 0 : value;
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
            if (!ReadLine(line, 0.0f, nullptr, nullptr, 0, channels)) return VELKORN_E_FORMAT;
        }
        // Not reached for a file of that size; should it be, the lines are read again.
        if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    }

    if (const int32_t status = AllocateSampleArrays(recording)) return status;
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) sinks[static_cast<std::size_t>(j)] = SinkOf(recording.Channels[j]);
    SampleBlock block(channels);

    float* const times = recording.SampleTimes.get();
    for (int32_t first = 0; first < n; first += kSampleBlock) {
        const int32_t count = n - first < kSampleBlock ? n - first : kSampleBlock;
        for (int32_t r = 0; r < count; ++r) {
            const int32_t status =
                !reader.Next(line) ? VELKORN_E_SHORT
                : !ReadLine(line, recording.TimeMultiplier, times + first + r, &block, r, channels)
                    ? VELKORN_E_FORMAT
                    : 0;
            if (status) {
                block.Flush(sinks, first, r);  // the samples read so far stay in the arrays
                return status;
            }
        }
        block.Flush(sinks, first, count);
    }
    reader.Close();
    ApplySampleOverride(sampleOverride, recording);
    return 0;
}

}  // namespace velkorn::comtrade
