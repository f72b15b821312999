// The grid's channel model (.dmf, ComtradeModel XML in UTF-8) for one line of a recording that
// came without a recorder configuration: the analog channels with their kinds and ratings, the
// status channels, one bus with the line's voltage channels and one line with its length,
// constants, current branch and switch channels. What `velkorn configure` writes.
#pragma once

#include <string>
#include <vector>

struct ModelChannel {
    int number = 0;    // among the .CFG's analog (or status) channels
    std::string name;  // UTF-8
    std::string phase;
    char kind = 0;  // 'V' voltage, 'I' current, 0 other (analog channels only)
    double primary = 0, secondary = 0;
};

struct LineModelFile {
    std::string station, recorder, lineName;  // UTF-8
    double lengthKm = 0;
    double r1 = 0, x1 = 0, r0 = 0, x0 = 0;  // primary ohms per km
    double c1 = 0;                          // uF per km; 0 when not given
    int currents[3] = {};                   // analog channel numbers of ia, ib, ic
    int voltages[3] = {};                   // and of ua, ub, uc
    std::vector<ModelChannel> analog;
    std::vector<ModelChannel> status;  // every one is a switch channel of the line
};

// The document's text.
std::string FormatLineModel(const LineModelFile& model);
