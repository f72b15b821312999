// The channel table of a recording as the configure command needs it, read from its .CFG alone
// through the library's recording exports (the reader the analysis uses): the station and recorder names
// and the analog and status channels, their texts in UTF-8, each numbered by its place among
// its kind.
#pragma once

#include <string>
#include <vector>

#include "channel_mapping.h"

struct RecordingChannels {
    std::string station, recorder;
    std::string encoding;  // the encoding the .CFG's texts were written in ("GBK", "UTF-8", ...)
    std::vector<ChannelEntry> analog;
    std::vector<ChannelEntry> status;  // number and name
};

// False with a message when the library cannot read the recording.
bool ReadRecordingChannels(const std::string& cfgPath, RecordingChannels& channels, std::string& error);
