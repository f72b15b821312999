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

// Lines whose Values are computed together from their Raw entries.
constexpr int32_t kLinesPerBlock = 64;

// Position just after the next comma at or after p, or nullptr when the line has none.
inline const char* AfterNextComma(const char* p, const char* end) {
    while (p < end) {
        if (*p++ == ',') return p;
    }
    return nullptr;
}

// One line: sample number, time stamp, then one integer per channel. With raw arrays, stores
// the time and the raw samples of line i; without, only checks that the line has its fields.
// The line is followed by LineReader::kReadablePastLine readable bytes. A line that fails
// leaves no raw sample of its own behind (its time is stored, as the time comes first).
template <bool kStore>
inline bool ReadLine(std::string_view line, float timeMultiplier, float* times, int32_t* const* raws,
                     int32_t channelCount, int32_t i) {
    const char* const end = line.data() + line.size();
    const char* p = AfterNextComma(line.data(), end);
    if (!p) return false;
    int32_t value = 0;
    p = ParseLeadingIntPadded(p, end, value);
    if (kStore) times[i] = static_cast<float>(value) * timeMultiplier;
    for (int32_t j = 0; j < channelCount; ++j) {
        // The number stopped before any comma: the next one is usually right there.
        if (p < end && *p == ',') {
            ++p;
        } else {
            p = AfterNextComma(p, end);
            if (!p) {
                if (kStore)
                    for (int32_t k = 0; k < j; ++k) raws[k][i] = 0;
                return false;
            }
        }
        p = ParseLeadingIntPadded(p, end, value);
        if (kStore) raws[j][i] = value >= kMissingValue ? 0 : value;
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
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    std::vector<int32_t*> raws(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) {
        sinks[static_cast<std::size_t>(j)] = SinkOf(recording.Channels[j], false);
        raws[static_cast<std::size_t>(j)] = recording.Channels[j].Raw.get();
    }
    auto scale = [&sinks](int32_t first, int32_t count) {
        for (const ChannelSink& sink : sinks) ScaleSamples(sink, first, count);
    };

    float* const times = recording.SampleTimes.get();
    const float multiplier = recording.TimeMultiplier;
    for (int32_t first = 0; first < n; first += kLinesPerBlock) {
        const int32_t count = n - first < kLinesPerBlock ? n - first : kLinesPerBlock;
        for (int32_t i = first; i < first + count; ++i) {
            const int32_t status = !reader.Next(line) ? VELKORN_E_SHORT
                                   : !ReadLine<true>(line, multiplier, times, raws.data(), channels, i)
                                       ? VELKORN_E_FORMAT
                                       : 0;
            if (status) {
                scale(first, i - first);  // the samples read so far stay in the arrays
                return status;
            }
        }
        scale(first, count);
    }
    reader.Close();
    ApplySampleOverride(sampleOverride, recording);
    return 0;
}

}  // namespace velkorn::comtrade
