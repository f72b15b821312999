// The channel table of a recording's .CFG (or a combined .cff's CFG section) as the configure
// command needs it: the station name and the analog and status channels with their texts as
// the file holds them (not yet decoded), each numbered by its place among its kind.
#pragma once

#include <string>
#include <vector>

#include "channel_mapping.h"

struct RecordingChannels {
    std::string station;
    std::vector<ChannelEntry> analog;
    std::vector<ChannelEntry> status;  // number and name
};

// False with a message when the recording cannot be read.
bool ReadRecordingChannels(const std::string& cfgPath, RecordingChannels& channels, std::string& error);
