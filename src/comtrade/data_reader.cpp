#include "comtrade/data_reader.h"

#include <cstdint>
#include <cstring>

#include "platform/gbk_text.h"

namespace velkorn::comtrade {

// Data file reader: the file type line of the configuration chooses the form, the 1999 forms
// and the two binary forms of 2013 (the file type of a combined file's data section too: its
// marker only delimits the section).
int32_t ReadData(const FilePart& datPath, const VelkornSampleOverride* sampleOverride, Recording& recording) {
    UpperCaseGbk(recording.FileTypeText);
    const FilePart& dat = recording.DataPart.path.empty() ? datPath : recording.DataPart;
    const std::string& type = recording.FileTypeText;
    if (type == "ASCII") return ReadAsciiData(dat, sampleOverride, recording);
    if (type == "BINARY") return ReadBinaryData(dat, BinaryValues::Int16, sampleOverride, recording);
    if (type == "BINARY32") return ReadBinaryData(dat, BinaryValues::Int32, sampleOverride, recording);
    if (type == "FLOAT32") return ReadBinaryData(dat, BinaryValues::Float32, sampleOverride, recording);
    return VELKORN_E_FILE_TYPE;
}

// Called by the readers only once the data file's size has shown that it can hold the
// claimed samples, so the allocation is never larger than the file warrants. Every array lives
// in the recording's one sample storage block, each starting on a cache line: the times, then
// each channel's Raw (when the recording keeps it) and Values. In a block kept from an earlier
// recording only the times are cleared: the readers write every sample entry, and
// ClearUnreadSamples clears those a failed read did not reach.
int32_t AllocateSampleArrays(Recording& recording) {
    recording.SampleTimes.reset();
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        recording.Channels[j].Raw.reset();
        recording.Channels[j].Values.reset();
    }
    const uint64_t n = recording.SampleCount > 0 ? static_cast<uint64_t>(recording.SampleCount) : 0;
    const uint64_t channels = recording.ChannelCount > 0 ? static_cast<uint64_t>(recording.ChannelCount) : 0;
    constexpr uint64_t kLine = 64;
    const uint64_t arrayBytes = (4 * n + kLine - 1) / kLine * kLine;  // below 2^34: n is a 32-bit count
    const uint64_t arrays = 1 + (recording.KeepRawSamples ? 2 : 1) * channels;
    const uint64_t total = arrayBytes * arrays;
    if (total / arrays != arrayBytes || total > SIZE_MAX) return VELKORN_E_MEMORY;
    if (!recording.Storage.Obtain(static_cast<std::size_t>(total))) return VELKORN_E_MEMORY;

    unsigned char* next = recording.Storage.data();
    auto take = [&next, arrayBytes]() {
        unsigned char* p = next;
        next += arrayBytes;
        return p;
    };
    recording.SampleTimes.View(reinterpret_cast<float*>(take()));
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        ComtradeChannel& ch = recording.Channels[j];
        if (recording.KeepRawSamples) ch.Raw.View(reinterpret_cast<int32_t*>(take()));
        ch.Values.View(reinterpret_cast<float*>(take()));
    }
    // The times are cleared here (a failed line may have stored its own); the samples only where
    // a failed read leaves them.
    if (!recording.Storage.Cleared() && n > 0)
        std::memset(recording.SampleTimes.get(), 0, static_cast<std::size_t>(n) * sizeof(float));
    return 0;
}

void ClearUnreadSamples(Recording& recording, int32_t from) {
    if (recording.Storage.Cleared()) return;
    const int32_t n = recording.SampleCount;
    if (from < 0) from = 0;
    if (from >= n) return;
    const std::size_t entries = static_cast<std::size_t>(n - from);
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        ComtradeChannel& ch = recording.Channels[j];
        if (ch.Values) std::memset(ch.Values.get() + from, 0, entries * sizeof(float));
        if (ch.Raw) std::memset(ch.Raw.get() + from, 0, entries * sizeof(int32_t));
    }
}

}  // namespace velkorn::comtrade
