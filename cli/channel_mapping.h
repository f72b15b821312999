// Which analog channels of a recording are a line's phase currents and its bus's phase
// voltages: proposed from the .CFG's phase, circuit, unit and name fields, or given by the
// user as "ia=N,ib=N,ic=N,ua=N,ub=N,uc=N". Pure logic over a plain channel list.
#pragma once

#include <array>
#include <string>
#include <vector>

// One analog channel of the .CFG, its texts already in UTF-8.
struct ChannelEntry {
    int number = 0;  // the channel's number among the analog channels, as written
    std::string name;
    std::string phase;
    std::string circuit;
    std::string unit;
    double primary = 0, secondary = 0;  // 1999 form; 0 when not given
};

// The six roles, in the order of the --channels keys.
enum MappedRole { kIa, kIb, kIc, kUa, kUb, kUc, kMappedRoleCount };

// "ia", "ib", "ic", "ua", "ub", "uc".
const char* MappedRoleKey(int role);
// "phase-A current", ..., "phase-C voltage".
const char* MappedRoleText(int role);

struct ChannelMapping {
    std::array<int, kMappedRoleCount> channels{};  // channel numbers; 0 where not found
    std::string error;                             // empty when every role has a channel
};

// What a channel measures, and on which phase, as its fields say.
enum class Quantity { kUnknown, kCurrent, kVoltage };
struct ChannelReading {
    Quantity quantity = Quantity::kUnknown;
    int phase = -1;         // 0, 1, 2 for A, B, C (R, S, T; L1, L2, L3; red, yellow, blue); -1 none
    bool residual = false;  // neutral, ground or zero sequence (3I0, IN, UN, phase N or G)
    bool derived = false;   // a magnitude, angle or RMS value the relay derived (not a waveform)
    std::string group;      // the name with its phase mark taken out: equal within one three-phase set
};
ChannelReading ReadChannel(const ChannelEntry& channel);

// The first complete set of three phase currents and the first of three phase voltages (a set
// whose circuits or names agree, else the first channel of each phase); the error names every
// role no channel was found for.
ChannelMapping ProposeChannelMapping(const std::vector<ChannelEntry>& channels);

// "ia=1,ib=2,ic=3,ua=5,ub=6,uc=7": every key once, each number one of the channels. The error
// says what is wrong.
ChannelMapping ParseChannelMapping(const std::string& text, const std::vector<ChannelEntry>& channels);
