/*
 * Reads a recording's data file into sample times and each channel's raw and scaled values.
 * ReadData picks the reader by file type: text goes line by line, the binary forms record by
 * record, and both compare the file size with the claimed sample count before Allocate provides
 * the zeroed arrays. An error returns where it is met, so samples stored up to there remain in the
 * recording; the sample override follows only a complete read.
 */
#include "support/reference_data_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "comtrade/data_reader.h"
#include "platform/file_part.h"
#include "platform/gbk_text.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

namespace velkorn::comtrade::reference {
namespace {

constexpr int32_t kMissingValue = 999999;

// A negative sample count gives empty arrays. On failure the arrays already made stay in the
// recording.
int32_t Allocate(Recording& recording) {
    const std::size_t n = recording.SampleCount > 0 ? static_cast<std::size_t>(recording.SampleCount) : 0;
    recording.SampleTimes.reset(new (std::nothrow) float[n]());
    if (!recording.SampleTimes) return VELKORN_E_MEMORY;
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        ComtradeChannel& ch = recording.Channels[j];
        ch.Raw.reset(new (std::nothrow) int32_t[n]());
        ch.Values.reset(new (std::nothrow) float[n]());
        if (!ch.Raw || !ch.Values) return VELKORN_E_MEMORY;
    }
    return 0;
}

void Store(ComtradeChannel& ch, std::size_t i, int32_t sample) {
    ch.Raw[i] = sample;
    // Scaled in double and rounded to float once: A = 0.5 and B = -1 turn 7 into 2.5. Kind -1
    // bypasses A and B.
    ch.Values[i] = ch.Kind == -1
                       ? static_cast<float>(sample)
                       : static_cast<float>(static_cast<double>(sample) * static_cast<double>(ch.A) +
                                            static_cast<double>(ch.B));
}

// The text after the next comma at or after `from`, or false when the line has none.
bool AfterComma(std::string_view line, std::size_t& from) {
    const std::size_t comma = line.find(',', from);
    if (comma == std::string_view::npos) return false;
    from = comma + 1;
    return true;
}

// Integer of the text of `line` from `at` on; `at` moves to where the number stopped.
int32_t IntegerAt(std::string_view line, std::size_t& at) {
    std::size_t stop = 0;
    const int32_t value = ParseLeadingInt(line.substr(at), stop);
    // Text left between the number and the next comma is passed over by the next AfterComma.
    at += stop;
    return value;
}

// Checks the fields of a line without storing anything: 0 or 1003.
int32_t CheckLine(std::string_view line, int32_t channels) {
    std::size_t at = 0;
    if (!AfterComma(line, at)) return VELKORN_E_FORMAT;
    IntegerAt(line, at);
    for (int32_t j = 0; j < channels; ++j) {
        if (!AfterComma(line, at)) return VELKORN_E_FORMAT;
        IntegerAt(line, at);
    }
    return 0;
}

int32_t ReadAscii(const FilePart& datPath, Recording& recording) {
    LineReader reader;
    if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    const int32_t n = std::max(recording.SampleCount, 0);
    const int32_t channels = std::max(recording.ChannelCount, 0);
    std::string_view line;
    // A file too small for the claimed lines is only checked, without allocating for them.
    const long long minimumLine = static_cast<long long>(channels) + 2;
    // A line takes at least channels + 1 commas and a line end; the added 1 allows a last line
    // without one. With three channels and ten lines, 49 bytes give 50 / 5 = 10 and go on to
    // allocate, while 48 give 9 and are only checked.
    if (reader.FileSizeKnown() && n > 0 && (reader.FileSize() + 1) / minimumLine < n) {
        for (int32_t i = 0; i < n; ++i) {
            if (!reader.Next(line)) return VELKORN_E_SHORT;
            if (CheckLine(line, channels)) return VELKORN_E_FORMAT;
        }
        if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    }
    if (const int32_t status = Allocate(recording)) return status;
    // A line is stored only once all its fields are found.
    std::vector<int32_t> samples(static_cast<std::size_t>(channels));
    for (int32_t i = 0; i < n; ++i) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        std::size_t at = 0;
        if (!AfterComma(line, at)) return VELKORN_E_FORMAT;
        // The time is stored before the channel fields are searched; the channel samples wait for
        // the whole line.
        recording.SampleTimes[i] = static_cast<float>(IntegerAt(line, at)) * recording.TimeMultiplier;
        for (int32_t j = 0; j < channels; ++j) {
            if (!AfterComma(line, at)) return VELKORN_E_FORMAT;
            const int32_t value = IntegerAt(line, at);
            // 999999 and above read as 0; 999998 and negative values are kept. The binary reader
            // has no such rule.
            samples[static_cast<std::size_t>(j)] = value >= kMissingValue ? 0 : value;
        }
        for (int32_t j = 0; j < channels; ++j)
            Store(recording.Channels[j], static_cast<std::size_t>(i), samples[static_cast<std::size_t>(j)]);
    }
    return 0;
}

// unique_ptr calls this only for a non-null file, and on every return path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A FLOAT32 value as the reader loads it: not finite reads as 0; its Raw is the value rounded
// to the nearest integer within the 32-bit range.
void StoreFloat(ComtradeChannel& ch, std::size_t i, float value) {
    if (!std::isfinite(value)) value = 0.0f;
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // The range is tested before the cast, because converting a double outside the range of
    // int32_t is undefined.
    ch.Raw[i] = rounded <= INT32_MIN   ? INT32_MIN
                : rounded >= INT32_MAX ? INT32_MAX
                                       : static_cast<int32_t>(rounded);
    ch.Values[i] = static_cast<float>(static_cast<double>(value) * static_cast<double>(ch.A) +
                                      static_cast<double>(ch.B));
}

int32_t ReadBinary(const FilePart& datPath, int width, bool floats, Recording& recording) {
    long long size = 0;
    bool sizeKnown = false;
    std::unique_ptr<std::FILE, FileCloser> file(OpenFilePart(datPath, size, sizeKnown));
    if (!file) return VELKORN_E_SHORT;
    const int64_t analog = std::max(recording.AnalogCount, 0);
    const int64_t statusWords = (static_cast<int64_t>(std::max(recording.StatusCount, 0)) + 15) / 16;
    // Eight bytes of sample number and time, then the analog values, then the status words: 6
    // analog channels at width 2 and 17 status channels make 8 + 12 + 4 = 24.
    const std::size_t recordLength = static_cast<std::size_t>(8 + width * analog + 2 * statusWords);
    const int32_t n = std::max(recording.SampleCount, 0);
    // Every channel after the analog ones needs a bit in the record, or the status loop would
    // index past its end.
    if (std::max<int64_t>(recording.ChannelCount - analog, 0) > 16 * statusWords) return VELKORN_E_FORMAT;
    // Refuses a short file before memory is claimed; when the size is unknown, the shortage shows
    // at the fread below.
    if (sizeKnown && n > 0 && size / static_cast<long long>(recordLength) < n) return VELKORN_E_SHORT;
    if (const int32_t status = Allocate(recording)) return status;
    std::vector<unsigned char> record(recordLength);
    // The record layout follows AnalogCount even when the channel table is shorter, so only the
    // loop is limited.
    const int32_t analogInTable = static_cast<int32_t>(std::min<int64_t>(analog, recording.ChannelCount));
    auto word = [&](std::size_t at) { return static_cast<unsigned>(record[at] | (record[at + 1] << 8)); };
    for (int32_t i = 0; i < n; ++i) {
        if (std::fread(record.data(), 1, recordLength, file.get()) != recordLength) return VELKORN_E_SHORT;
        const uint32_t time = word(4) | (word(6) << 16);
        recording.SampleTimes[i] = static_cast<float>(static_cast<int32_t>(time)) * recording.TimeMultiplier;
        for (int32_t j = 0; j < analogInTable; ++j) {
            const std::size_t at = 8 + static_cast<std::size_t>(width) * static_cast<std::size_t>(j);
            const uint32_t bits = width == 2 ? word(at) : word(at) | (word(at + 2) << 16);
            if (floats) {
                float value;
                std::memcpy(&value, &bits, sizeof value);
                StoreFloat(recording.Channels[j], static_cast<std::size_t>(i), value);
            } else {
                // Narrowing to int16_t restores the sign: 0xFFFE becomes -2.
                Store(recording.Channels[j], static_cast<std::size_t>(i),
                      width == 2 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits));
            }
        }
        // The channels after the analog ones are bits of the status words, stored as 0 or 1.
        for (int32_t j = analogInTable; j < recording.ChannelCount; ++j) {
            // Example: m = 18 is bit 2 of the second status word.
            const std::size_t m = static_cast<std::size_t>(j - analogInTable);
            const std::size_t at = 8 + static_cast<std::size_t>(width * analog) + 2 * (m / 16);
            const int32_t bit = static_cast<int32_t>((word(at) >> (m % 16)) & 1u);
            recording.Channels[j].Raw[i] = bit;
            recording.Channels[j].Values[i] = static_cast<float>(bit);
        }
    }
    return 0;
}

}  // namespace

int32_t ReadData(const FilePart& datPath, const VelkornSampleOverride* sampleOverride, Recording& recording) {
    UpperCaseGbk(recording.FileTypeText);
    // A data part held by the recording takes precedence over datPath.
    const FilePart& dat = recording.DataPart.path.empty() ? datPath : recording.DataPart;
    const std::string& type = recording.FileTypeText;
    // Stays -1 for a type not among the four below, and nothing is then allocated.
    int32_t status = -1;
    if (type == "ASCII")
        status = ReadAscii(dat, recording);
    else if (type == "BINARY")
        status = ReadBinary(dat, 2, false, recording);
    else if (type == "BINARY32")
        status = ReadBinary(dat, 4, false, recording);
    else if (type == "FLOAT32")
        status = ReadBinary(dat, 4, true, recording);
    if (status == 0) ApplySampleOverride(sampleOverride, recording);
    return status;
}

}  // namespace velkorn::comtrade::reference
