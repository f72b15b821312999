#include "comtrade/data_reader.h"

#include <new>

#include "platform/gbk_text.h"

namespace velkorn::comtrade {

// Data file reader: the file type line of the configuration chooses the form.
int32_t ReadData(const std::string& datPath, const VelkornSampleOverride* sampleOverride,
                 Recording& recording) {
    UpperCaseGbk(recording.FileTypeText);
    if (recording.FileTypeText == "ASCII") return ReadAsciiData(datPath, sampleOverride, recording);
    if (recording.FileTypeText == "BINARY") return ReadBinaryData(datPath, sampleOverride, recording);
    return VELKORN_E_FILE_TYPE;
}

// Called by the readers only once the data file's size has shown that it can hold the
// claimed samples, so the allocation is never larger than the file warrants.
int32_t AllocateSampleArrays(Recording& recording) {
    const std::size_t n = recording.SampleCount > 0 ? static_cast<std::size_t>(recording.SampleCount) : 0;
    recording.SampleTimes.reset(new (std::nothrow) float[n]);
    if (!recording.SampleTimes) return VELKORN_E_MEMORY;
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        ComtradeChannel& ch = recording.Channels[j];
        ch.Raw.reset(new (std::nothrow) int32_t[n]);
        if (!ch.Raw) return VELKORN_E_MEMORY;
        ch.Values.reset(new (std::nothrow) float[n]);
        if (!ch.Values) return VELKORN_E_MEMORY;
    }
    return 0;
}

}  // namespace velkorn::comtrade
