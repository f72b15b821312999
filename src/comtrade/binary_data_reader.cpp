#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "comtrade/analog_transpose.h"
#include "comtrade/comtrade_kernels.h"
#include "comtrade/data_reader.h"
#include "comtrade/sample_store.h"

namespace velkorn::comtrade {
namespace {

// Records are read in blocks of about this many bytes (a size that stays in the second-level
// cache while it is taken apart channel by channel).
constexpr std::size_t kBlockBytes = 32 * 1024;

inline int32_t Int32At(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The bits of a FLOAT32 value as the row keeps them: a value that is not finite as those of 0.
inline int32_t FloatBitsAt(const unsigned char* p) {
    const int32_t bits = Int32At(p);
    return (bits & 0x7F800000) == 0x7F800000 ? 0 : bits;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The raw samples of one analog channel of a 32-bit form over a block of records, from p in
// every record (a FLOAT32 value as its bits).
void ReadWideChannel(const unsigned char* p, std::size_t record, int32_t count, BinaryValues values,
                     int32_t* row) {
    if (values == BinaryValues::Float32) {
        for (int32_t r = 0; r < count; ++r, p += record) row[r] = FloatBitsAt(p);
    } else {
        for (int32_t r = 0; r < count; ++r, p += record) row[r] = Int32At(p);
    }
}

}  // namespace

// Record: sample number, time stamp (i32), one analog value per analog channel (i16, i32 or
// f32), then the status channels as bits of 16-bit words, least significant bit first; all
// little-endian.
int32_t ReadBinaryData(const FilePart& dat, BinaryValues values, const VelkornSampleOverride* sampleOverride,
                       Recording& recording) {
    long long size = 0;
    bool sizeKnown = false;
    std::unique_ptr<std::FILE, FileCloser> file(OpenFilePart(dat, size, sizeKnown));
    if (!file) return VELKORN_E_SHORT;

    const int64_t width = values == BinaryValues::Int16 ? 2 : 4;
    const int64_t analog = std::max(recording.AnalogCount, 0);
    const int64_t statusWords = (static_cast<int64_t>(std::max(recording.StatusCount, 0)) + 15) / 16;
    const int64_t recordLength = 8 + width * analog + 2 * statusWords;
    const int32_t n = recording.SampleCount > 0 ? recording.SampleCount : 0;

    // Every channel of the table must have its place in the record: a status channel beyond
    // the record's status words has no data in the file.
    const int64_t statusChannels = std::max<int64_t>(recording.ChannelCount - analog, 0);
    if (statusChannels > 16 * statusWords) return VELKORN_E_FORMAT;

    // The claimed records must fit in the file before anything is allocated for them.
    if (sizeKnown && n > 0 && size / recordLength < n) return VELKORN_E_SHORT;

    if (const int32_t status = AllocateSampleArrays(recording)) return status;
    const StoreFence fence;
    const int32_t channels = recording.ChannelCount;
    const int32_t analogInTable = static_cast<int32_t>(std::min<int64_t>(analog, channels));
    std::vector<ChannelSink> sinks(static_cast<std::size_t>(channels));
    for (int32_t j = 0; j < channels; ++j) {
        ChannelSink& sink = sinks[static_cast<std::size_t>(j)];
        sink = SinkOf(recording, recording.Channels[j], j >= analogInTable);
        sink.floatBits = values == BinaryValues::Float32 && j < analogInTable;
    }

    // A record longer than the block is still read whole.
    const std::size_t record = static_cast<std::size_t>(recordLength);
    // Blocks of a multiple of 16 records, where they fit, so that each channel's run of Values
    // starts on a 64-byte line.
    std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / record);
    if (perBlock >= 16) perBlock -= perBlock % 16;
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[perBlock * record]);
    if (!block) {
        ClearUnreadSamples(recording, 0);
        return VELKORN_E_MEMORY;
    }

    std::vector<int32_t> words(perBlock);  // one status word of every record of the block
    // The raw samples of up to eight channels of the block, a row of perBlock entries each.
    std::vector<int32_t> rowBlock(8 * perBlock);
    int32_t* rows[8];
    for (std::size_t k = 0; k < 8; ++k) rows[k] = rowBlock.data() + k * perBlock;
    const float multiplier = recording.TimeMultiplier;
    float* const times = recording.SampleTimes.get();
    const std::size_t statusBase = 8 + static_cast<std::size_t>(width * analog);
    const AnalogTranspose transpose = ComtradeKernelsInForce().transposeAnalog;

    for (int32_t first = 0; first < n;) {
        const std::size_t want = std::min<std::size_t>(perBlock, static_cast<std::size_t>(n - first));
        const std::size_t got = std::fread(block.get(), record, want, file.get());
        const unsigned char* const base = block.get();
        const int32_t count = static_cast<int32_t>(got);

        for (int32_t r = 0; r < count; ++r)
            times[first + r] = static_cast<float>(Int32At(base + r * record + 4)) * multiplier;
        // Channel by channel through the block: each channel's raw samples are written into a row
        // in one sequential run and stored from it while it is in the cache.
        int32_t j = 0;
        if (width == 4) {
            for (; j < analogInTable; ++j) {
                ReadWideChannel(base + 8 + 4 * static_cast<std::size_t>(j), record, count, values, rows[0]);
                StoreSamples(sinks[static_cast<std::size_t>(j)], rows[0], first, count);
            }
        }
        // Eight channels at a time, each into its row.
        for (; j + 8 <= analogInTable; j += 8) {
            transpose(base + 8 + 2 * static_cast<std::size_t>(j), record, count, rows);
            for (int k = 0; k < 8; ++k)
                StoreSamples(sinks[static_cast<std::size_t>(j + k)], rows[k], first, count);
        }
        for (; j < analogInTable; ++j) {
            int32_t* const row = rows[0];
            const unsigned char* p = base + 8 + 2 * static_cast<std::size_t>(j);
            for (int32_t r = 0; r < count; ++r, p += record) row[r] = Int16At(p);
            StoreSamples(sinks[static_cast<std::size_t>(j)], row, first, count);
        }
        // Each status word once through the block, then its sixteen bits channel by channel.
        for (int32_t j = analogInTable; j < channels; j += 16) {
            const std::size_t w = static_cast<std::size_t>(j - analogInTable) / 16;
            const unsigned char* p = base + statusBase + 2 * w;
            for (int32_t r = 0; r < count; ++r, p += record)
                words[static_cast<std::size_t>(r)] = Int16At(p) & 0xFFFF;
            const int32_t last = std::min(j + 16, channels);
            for (int32_t k = j; k < last; ++k) {
                int32_t* const row = rows[0];
                const int bit = k - j;
                for (int32_t r = 0; r < count; ++r) row[r] = (words[static_cast<std::size_t>(r)] >> bit) & 1;
                StoreSamples(sinks[static_cast<std::size_t>(k)], row, first, count);
            }
        }
        first += count;
        if (got < want) {  // the file ended inside a record
            ClearUnreadSamples(recording, first);
            return VELKORN_E_SHORT;
        }
    }
    file.reset();
    ApplySampleOverride(sampleOverride, recording);
    return 0;
}

}  // namespace velkorn::comtrade
