#include <cstring>
#include <string_view>
#include <vector>

#include "comtrade/sample_store.h"
#include "interface/fault_analyzer.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

namespace {

// Values at or above this mark a missing sample and load as 0.
constexpr int32_t kMissingValue = 999999;

// Position just after the next comma at or after p, or nullptr when the line has none.
inline const char* AfterNextComma(const char* p, const char* end) {
    const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
    return comma ? static_cast<const char*>(comma) + 1 : nullptr;
}

// Outcome of reading the lines of an ASCII data file.
enum class LineCheck { Complete, EndsEarly, TooFewFields };

// One line: sample number, time stamp, then one integer per channel. Stores when sinks is
// given; otherwise only checks that the line has all its fields.
inline bool ReadLine(std::string_view line, int32_t i, float timeMultiplier, float* times,
                     const ChannelSink* sinks, int32_t channelCount) {
    const char* end = line.data() + line.size();
    const char* p = line.empty() ? end : AfterNextComma(line.data(), end);
    if (!p) return false;
    int32_t value = 0;
    p = ParseLeadingIntSpan(p, end, value);
    if (times) times[i] = static_cast<float>(value) * timeMultiplier;
    for (int32_t j = 0; j < channelCount; ++j) {
        // The number stops before any comma, so the next comma lies after where it stopped.
        p = AfterNextComma(p, end);
        if (!p) return false;
        p = ParseLeadingIntSpan(p, end, value);
        if (sinks) sinks[j].Put(i, value >= kMissingValue ? 0 : value);
    }
    return true;
}

}  // namespace

int32_t CFaultAnalyzer::ReadAsciiData() {
    LineReader reader;
    if (!reader.Open(DatPath)) return VELKORN_E_SHORT;
    const int32_t n = SampleCount > 0 ? SampleCount : 0;
    const int32_t channels = ChannelCount > 0 ? ChannelCount : 0;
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
            if (!ReadLine(line, i, 0.0f, nullptr, nullptr, channels)) return VELKORN_E_FORMAT;
        }
    }

    if (const int32_t status = AllocateSampleArrays()) return status;
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) sinks[static_cast<std::size_t>(j)] = SinkOf(Channels[j]);

    float* const times = SampleTimes.get();
    for (int32_t i = 0; i < n; ++i) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        if (!ReadLine(line, i, TimeMultiplier, times, sinks.data(), channels)) return VELKORN_E_FORMAT;
    }
    reader.Close();
    ApplySampleOverride();
    return 0;
}
