// The recording of a large station recorder, as a fleet of them writes after a storm: several
// buses, each with its voltage group, a main line and up to six load feeders per bus, the trip,
// breaker and reclose contacts of some of the lines, one line faulted, one long sampling segment.
// The default shape is 21 line units on 3 buses: 96 analog and 64 status channels, 40,000
// samples at 4 kHz.
#pragma once

#include "sim/setup.h"

namespace velkorn::sim {

struct FleetShape {
    int units = 21;        // line units in all, filled bus by bus (at most 50)
    int unitsPerBus = 7;   // a main line and unitsPerBus - 1 feeders on every full bus
    int contactUnits = 8;  // units with recorded contacts: every main line, then feeders bus by bus in turn
    double rateHz = 4000.0;
    int samples = 40000;
    DataFormat format = DataFormat::Binary;
    FaultType type = FaultType::AN;
    int faultedBus = 1;      // 0-based; clamped to the last bus
    int faultedFeeder = -1;  // -1: the bus's main line; k >= 0: its feeder k (0-based)
    double distanceKm = 42.0;
};

// Buses of a shape: units / unitsPerBus rounded up.
int FleetBusCount(const FleetShape& shape);

// The set-up of that recording. Every third bus is a 110 kV bus (its own voltage transformer
// ratings, a weaker source, shorter lines); the others are 220 kV. Unit names are L<bus><nn>
// (L101 the first bus's main line, L102 its first feeder, L201 the second bus's main line).
// Throws std::invalid_argument for a shape that does not fit (no units, more than 50, a faulted
// feeder the bus does not have).
SimSetup FleetSetup(const FleetShape& shape);

}  // namespace velkorn::sim
