// Which channels of a recording belong to a monitored unit, read for pictures from the recorder
// configuration beside it (.inf sections with DEV_ID, TA_CHNS and TV_CHNS, the .ext voltage
// group and unit lines, or the .dmf's lines and buses), with the transformer ratios and the line
// length.
#pragma once

#include <string>
#include <vector>

struct UnitChannels {
    std::string name;                  // GBK as in the file
    std::vector<int> currentChannels;  // 1-based analog channel numbers: A, B, C[, N]
    std::vector<int> voltageChannels;  // A, B, C[, N]
    double ctRatio = 0;                // primary / secondary in base units; 0 when not known
    double vtRatio = 0;
    double lengthKm = 0;
};

// Every unit of the recorder configuration beside cfgPath (the .inf first, else the .ext, else
// the .dmf), in file order; empty when none describes one.
std::vector<UnitChannels> ReadUnitChannels(const std::string& cfgPath);
