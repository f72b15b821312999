#include <cstddef>
#include <string_view>
#include <vector>

#include "comtrade/ascii_line_scan.h"
#include "comtrade/comtrade_kernels.h"
#include "comtrade/data_reader.h"
#include "comtrade/plain_field_conversion.h"
#include "comtrade/sample_store.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

namespace velkorn::comtrade {
namespace {

// Lines whose Values are computed together from their Raw entries.
constexpr int32_t kLinesPerBlock = 64;

// The data file's lines one at a time, each scanned for its line end and commas. A line's
// fields are the sample number, the time stamp, then one integer per channel, each field
// running from a comma to the next (or to the line end; fields after the last channel are
// ignored).
class AsciiLines {
  public:
    AsciiLines(LineReader& reader, int32_t channels, LineScanner scanner)
        : reader_(reader),
          wanted_(channels + 2),
          commaAt_(static_cast<std::size_t>(channels) + 2 + kLineScanSlack),
          scanner_(scanner) {}

    // Moves to the next line; false at the end of the file.
    bool Next() {
        if (next_ == end_) {
            std::string_view lines;
            if (!reader_.NextLines(lines)) return false;
            next_ = lines.data();
            end_ = next_ + lines.size();
        }
        line_ = next_;
        scan_ = scanner_(line_, commaAt_.data(), wanted_);
        next_ = line_ + scan_.newline + 1;
        std::size_t stop = scan_.newline;
        if (stop > 0 && line_[stop - 1] == '\r') --stop;
        // The field after the last comma found runs to the line end.
        if (scan_.commas < wanted_) commaAt_[static_cast<std::size_t>(scan_.commas)] = stop;
        return true;
    }

    // Commas of the line, at most two more than the channels.
    int32_t Commas() const { return scan_.commas; }
    // Whether every field holds at most an optional minus sign and digits.
    bool Plain() const { return scan_.plain; }
    // Field k after the sample number (0 the time stamp, then the channels), for k < Commas().
    const char* FieldBegin(int32_t k) const { return line_ + commaAt_[static_cast<std::size_t>(k)] + 1; }
    const char* FieldEnd(int32_t k) const { return line_ + commaAt_[static_cast<std::size_t>(k) + 1]; }
    // The line and its commas' offsets, the entry after the last comma found being the line end.
    const char* Text() const { return line_; }
    const std::size_t* CommaAt() const { return commaAt_.data(); }

  private:
    LineReader& reader_;
    const int32_t wanted_;
    std::vector<std::size_t> commaAt_;
    const LineScanner scanner_;
    const char* next_ = nullptr;  // the lines of the reader's buffer not yet taken
    const char* end_ = nullptr;
    const char* line_ = nullptr;
    LineScan scan_{0, 0, false};
};

// Stores the time of a line holding all its fields in *time and its raw sample of channel j in
// block[j * kLinesPerBlock + row]. The fields do not depend on one another: their conversions
// overlap, and those of a plain line go several at a time.
inline void ConvertLine(const AsciiLines& line, PlainFieldConverter plain, float timeMultiplier, float* time,
                        int32_t* block, int32_t channelCount, int32_t row) {
    int32_t* const out = block + row;
    if (line.Plain()) {
        *time = static_cast<float>(ParseDigitsField(line.FieldBegin(0), line.FieldEnd(0))) * timeMultiplier;
        plain(line.Text(), line.CommaAt(), channelCount, out, kLinesPerBlock);
        return;
    }
    *time = static_cast<float>(ParseIntField(line.FieldBegin(0), line.FieldEnd(0))) * timeMultiplier;
    for (int32_t j = 0; j < channelCount; ++j)
        out[static_cast<std::size_t>(j) * kLinesPerBlock] =
            SampleOf(ParseIntField(line.FieldBegin(j + 1), line.FieldEnd(j + 1)));
}

}  // namespace

int32_t ReadAsciiData(const FilePart& datPath, const VelkornSampleOverride* sampleOverride,
                      Recording& recording) {
    LineReader reader;
    if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    const int32_t n = recording.SampleCount > 0 ? recording.SampleCount : 0;
    const int32_t channels = recording.ChannelCount > 0 ? recording.ChannelCount : 0;
    const ComtradeKernels& kernels = ComtradeKernelsInForce();

    // A complete line holds at least two commas before the first value and one per further
    // channel, then a line end. A file too small for the claimed lines is answered without
    // allocating for them: the same lines are only checked, to tell a line with too few
    // fields from a file that ends early.
    const long long size = reader.FileSize();
    const long long minimumLine = static_cast<long long>(channels) + 2;
    if (reader.FileSizeKnown() && n > 0 && (size + 1) / minimumLine < n) {
        AsciiLines lines(reader, channels, kernels.scanLine);
        for (int32_t i = 0; i < n; ++i) {
            if (!lines.Next()) return VELKORN_E_SHORT;
            if (lines.Commas() < channels + 1) return VELKORN_E_FORMAT;
        }
        // Not reached for a file of that size; should it be, the lines are read again.
        if (!reader.Open(datPath)) return VELKORN_E_SHORT;
    }

    if (const int32_t status = AllocateSampleArrays(recording)) return status;
    const StoreFence fence;
    // The raw samples of one block of lines, a row of kLinesPerBlock entries per channel (one
    // row even without channels, so that a line's place in the block is always inside it).
    std::vector<int32_t> block(static_cast<std::size_t>(channels > 0 ? channels : 1) * kLinesPerBlock);
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    std::vector<int32_t*> rows(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) {
        sinks[static_cast<std::size_t>(j)] = SinkOf(recording, recording.Channels[j], false);
        rows[static_cast<std::size_t>(j)] = block.data() + static_cast<std::size_t>(j) * kLinesPerBlock;
    }
    auto store = [&sinks, &rows](int32_t first, int32_t count) {
        for (std::size_t j = 0; j < sinks.size(); ++j) StoreSamples(sinks[j], rows[j], first, count);
    };

    AsciiLines lines(reader, channels, kernels.scanLine);
    const PlainFieldConverter plain = kernels.convertFields;
    float* const times = recording.SampleTimes.get();
    const float multiplier = recording.TimeMultiplier;
    for (int32_t first = 0; first < n; first += kLinesPerBlock) {
        const int32_t count = n - first < kLinesPerBlock ? n - first : kLinesPerBlock;
        for (int32_t i = first; i < first + count; ++i) {
            int32_t status = 0;
            if (!lines.Next()) {
                status = VELKORN_E_SHORT;
            } else if (lines.Commas() < channels + 1) {
                // A line with too few fields still gives its time when it has one.
                if (lines.Commas() > 0)
                    times[i] = static_cast<float>(ParseIntField(lines.FieldBegin(0), lines.FieldEnd(0))) *
                               multiplier;
                status = VELKORN_E_FORMAT;
            } else {
                ConvertLine(lines, plain, multiplier, times + i, block.data(), channels, i - first);
            }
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
