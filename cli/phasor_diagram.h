// The faulted unit's phasors of three cycles (before the fault start, in the fault, after the
// fault sequence) referred to the pre-fault Ua, with their sequence components: as a diagram per
// cycle and as a table. The phasors come from the library's phasor filter with their angles
// referred to the time axis's 0 ms, so turning each by the pre-fault Ua's angle gives the angles
// a person reads against Ua before the fault, whatever the time between the cycles.
#pragma once

#include <string>
#include <vector>

#include "analysis_findings.h"
#include "analysis_run.h"
#include "recording_data.h"

struct PhasorCycle {
    const char* when;  // "before the fault", "in the fault", "after the fault"
    double startMs;    // the cycle starts at the first sample at or after this time
};

struct PhasorValue {
    double rms = 0;       // in the picture's unit of the quantity
    double angleDeg = 0;  // referred to the pre-fault Ua, in (-180, 180]
};

struct PhasorSet {
    PhasorCycle cycle{};
    bool known = false;  // the cycle lies in the recording, in one segment
    // Ia, Ib, Ic, 3I0 (the fourth channel, or the sum of the phases without one) and Ua, Ub, Uc, 3U0.
    PhasorValue currents[4], voltages[4];
    // Positive- and negative-sequence components: I1, I2, U1, U2.
    PhasorValue i1, i2, u1, u2;
};

struct PhasorPicture {
    std::vector<PhasorSet> sets;
    // False when the pre-fault Ua is missing or zero: the angles are then referred to 0 ms.
    bool referred = false;
    std::string currentUnit = "A", voltageUnit = "V";
};

// The cycles shown: one and a half cycles before the fault start, one cycle after it (the
// brief record's first cycle in the fault), and two cycles after the last event; none without
// a fault.
std::vector<PhasorCycle> PhasorCycles(const AnalysisResult& result, const AnalysisFindings& findings);

// The sets of the unit's channels at cycles (the waveform read with their start times, in that
// order).
PhasorPicture BuildPhasorPicture(const Waveform& waveform, const UnitChannels& unit,
                                 const std::vector<PhasorCycle>& cycles);

// The diagrams (inline SVG) and the table of the sets, with the reference stated.
std::string RenderPhasors(const PhasorPicture& picture);
