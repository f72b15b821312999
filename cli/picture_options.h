// What the plot and html commands draw: the time window (--from, --to in ms after the
// recording's time zero, or --whole) and the channels (--channels NAME,...).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"

struct PictureOptions {
    std::optional<double> fromMs, toMs;  // either may be given alone
    bool whole = false;                  // the whole recording
    // Channel names as the .CFG writes them (or analog channel numbers as written); empty: the
    // faulted unit's voltages and currents and every status channel that changes.
    std::vector<std::string> channels;
};

// False with a message when the options contradict each other or a number is not one.
bool ReadPictureOptions(const ParsedArgs& args, PictureOptions& options, std::string& error);
