// The recording as the COMTRADE readers leave it: the channel table with its samples, the
// sampling-rate segments, the sample times, the trigger and first-sample times and the
// configuration file's own fields. Filled by the .CFG and data file readers only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "comtrade/comtrade_channel.h"
#include "comtrade/sample_array.h"
#include "platform/file_part.h"
#include "platform/text_encodings.h"
#include "velkorn.h"

struct Recording {
    // Holds the sample arrays the data file reader fills; declared first, so it outlives them.
    SampleStorage Storage;
    int32_t ChannelCount = 0;
    int32_t AnalogCount = 0;
    int32_t StatusCount = 0;
    std::unique_ptr<ComtradeChannel[]> Channels;
    std::unique_ptr<SampleSegment[]> Segments;
    SampleArray<float> SampleTimes;  // ms, SampleCount entries
    // Whether the data file readers keep each channel's raw integers in Raw besides the scaled
    // Values. The analysis reads only Values, and without Raw the sample storage is half as
    // large (half the memory to obtain and fill per call); Raw stays null then.
    bool KeepRawSamples = true;
    int32_t SegmentCount = 0;
    int32_t SampleCount = 0;
    int32_t LineFrequency = 0;     // the .CFG's lf, its leading integer
    float LineFrequencyHz = 0.0f;  // the same field as a number (59.94 as such)
    uint16_t RevisionYear = 0;
    char Separator = ',';
    float TimeMultiplier = 1.0f;
    VelkornRecordTime TriggerTime{};
    std::array<uint16_t, 8> TriggerTimeWords{};
    std::string TriggerTimeText, StartTimeText, FileTypeText;
    std::string StationName, RecorderId;
    // The encoding the .CFG's texts were written in; they are held converted to GBK.
    TextEncoding NamesEncoding = TextEncoding::kGbk;
    // A recording read from a combined file (.cff): its data section, which the data file
    // reader reads in place of a data file, and its information section (no path when the
    // file holds none with text). Both without a path for a configuration file of its own.
    FilePart DataPart;
    FilePart InformationPart;
};
