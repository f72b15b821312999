// What the analyses have found so far in the call: the faults counted, the faulted unit and
// bus, the start, end and type of the fault in hand, the first fault of the recording, the
// distances of the location methods, the breaker trip and the fault values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/unit_model.h"
#include "velkorn.h"

struct Findings {
    int32_t FaultCount = 0;
    int32_t FaultedUnit = -1;
    const MonitoredUnit* FaultedUnitRecord = nullptr;
    const VoltageGroup* FaultedBusRecord = nullptr;
    std::string FaultedUnitName;
    int32_t SelectedUnitCount = 0;
    std::array<int32_t, 99> SelectedUnits{};
    int32_t DisturbanceStart = 0;
    int32_t FaultEnd = 0;
    int32_t FaultType = 0;
    int32_t FaultSegment = -1;
    int32_t FirstFaultStart = 0;
    int32_t FirstFaultEnd = 0;
    int32_t FirstFaultPhases = 0;
    // The faulted unit was analysed from two phase currents: no negative-sequence quantities and
    // no first-fault start and end for the double-ended location.
    bool TwoPhaseUnitAnalysed = false;
    float FaultDistance = -100.0f;
    // The located fault's loop carries too little current from this end: no distance.
    bool NotLocated = false;
    float SingleEndDistance = -1000.0f;
    float DistanceMethodA = 0.0f;  // fault distance by the default method
    float DistanceMethodB = 0.0f;  // fault distance by the resistance-eliminating method
    float BreakerTripTime = 0.0f;
    double FaultCurrent = 0.0;  // secondary amperes
    double FaultVoltage = 0.0;  // secondary volts
    VelkornRecordTime ShiftedTime{};
    // The first fault's location estimates beside the reported distance.
    VelkornLocationEstimates Estimates{};
};
