// What the analyses found, as data beside the report lines that state it: the events of each
// fault (start, end, trips, breaker contacts, reclosures) at their samples, the recorder's start
// reason, and where the located fault lies. Filled where the report writes the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/location_curve.h"

// One event of a fault. Kind, phase and fault-type codes are those of velkorn.h.
struct FoundEvent {
    int32_t Kind = 0;       // VELKORN_EVENT_*
    int32_t Fault = 0;      // 1-based fault number of the call (0 before any fault)
    int32_t Segment = 0;    // 0-based sampling segment
    int32_t Sample = 0;     // 0-based sample of the recording
    double TimeMs = 0.0;    // ms after the recording's time zero, as the report states it
    int32_t Phases = 0;     // trip-phase code of a trip or breaker event (as the summary's)
    int32_t FaultType = 0;  // fault-type code of a fault start, once classified
    int32_t Channel = -1;   // 0-based status channel whose contact gave the event, -1 none
    int32_t State = 0;      // that contact's state after the change
    int32_t Flags = 0;      // VELKORN_EVENT_FLAG_*
};

struct EventLog {
    std::vector<FoundEvent> Events;
    // The report's start-reason sentence (GBK, without its line end), empty when none.
    std::string StartReason;
    int32_t FaultSide = 0;   // VELKORN_SIDE_* of the first located fault judged off the line
    int32_t NotLocated = 0;  // 1 when a classified fault's loop carried too little current
    // The first evolving fault: its first and later fault-type codes (0 for none) and when it
    // took the later type, in ms after time zero and after the fault start.
    int32_t EvolutionFirstType = 0, EvolutionLaterType = 0;
    double EvolutionMs = 0.0, EvolutionAfterStartMs = 0.0;
    // The first possible cross-country fault: its two ground loops (fault-type codes of AN, BN,
    // CN; 0 for none) and each one's distance in km.
    int32_t CrossCountryLoop[2] = {0, 0};
    double CrossCountryKm[2] = {0.0, 0.0};
    // The pre-fault Ua's angle carried to the positions of the first fault's three cycle blocks
    // (before, one and two cycles after the start) at the line frequency: a block's angle less
    // its entry is referred to the pre-fault Ua. Known only when the cycle before was read.
    int32_t CycleReferenceKnown = 0;
    double CycleReferenceDeg[3] = {0.0, 0.0, 0.0};
    // Each location method's distance over each located fault, when the call asked for them.
    std::vector<LocationCurve> LocationCurves;
};
