// The grid's channel-model file (.dmf): an XML document (ComtradeModel, UTF-8) that describes a
// recording's channels, buses and lines. The model here holds what a writer needs and knows
// nothing of the synthesiser, so any program that describes a recording can write one.
#pragma once

#include <string>
#include <vector>

namespace velkorn::sim {

struct DmfAnalogChannel {
    int index = 0;        // 1-based among the .CFG's analog channels
    bool voltage = true;  // ACV (volts) or ACC (amperes)
    std::string phase;    // A, B, C, N
    double a = 1.0, b = 0.0;
    double primary = 1.0, secondary = 1.0;  // transformer ratings in V or A
    bool primaryValues = false;             // samples in primary units (ps = P)
};

struct DmfStatusChannel {
    int index = 0;     // 1-based among the .CFG's status channels
    std::string type;  // Relay, Breaker, Other
    std::string flag;  // TrPhsA, TrPhsB, TrPhsC, OpTP, RecOpCls, TWJPhsA ..., general
};

struct DmfBus {
    int idx = 0;
    std::string name;             // UTF-8
    int voltageChannels[4] = {};  // ua, ub, uc, un (0: not recorded)
    double ratedKv = 0;
};

struct DmfLine {
    int idx = 0;
    std::string name;  // UTF-8
    int busIdx = 0;
    double ratedKv = 0, ctPrimary = 0, ctSecondary = 0;
    double lengthKm = 0;
    double r1 = 0, x1 = 0, r0 = 0, x0 = 0;  // primary ohms per km
    double c1 = 0, c0 = 0;                  // as the recorder states them
    int currentChannels[4] = {};            // ia, ib, ic, in (0: not recorded)
    std::vector<int> statusChannels;        // 1-based among the status channels
};

struct DmfModel {
    std::string station, recorder;  // UTF-8
    double frequencyHz = 50;
    std::vector<DmfAnalogChannel> analog;
    std::vector<DmfStatusChannel> status;
    std::vector<DmfBus> buses;
    std::vector<DmfLine> lines;
};

// The document's UTF-8 text, LF line ends; names with & < > " ' written as references.
std::string FormatDmf(const DmfModel& model);

}  // namespace velkorn::sim
