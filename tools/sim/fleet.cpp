/*
 * Builds the simulation set-up of a many-unit station from a short description of its shape.
 * FleetSetup checks the shape, has BusSystem make one system per bus, hands out the contacts, and
 * only then copies the systems into the set-up, the first as the main system and the others as
 * extra buses. The fault is placed last, since its checks need the finished buses. Nothing is
 * synthesised or written here.
 */
#include "sim/fleet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velkorn::sim {

namespace {

std::string UnitName(int bus, int unit) {
    const std::string n = std::to_string(unit + 1);
    return "L" + std::to_string(bus + 1) + (n.size() < 2 ? "0" : "") + n;
}

// One bus with its main line and feeders; a 110 kV bus has a quarter of the 220 kV source and
// line impedances in ohms (the same short-circuit strength in per unit), shorter lines and smaller
// current transformers and loads.
SystemSpec BusSystem(int bus, int units, double frequencyHz) {
    // Buses count from 0, so indices 2, 5 and 8 are the 110 kV ones.
    const bool hv = bus % 3 != 2;
    SystemSpec sys;
    sys.frequencyHz = frequencyHz;
    sys.nominalKv = hv ? 220.0 : 110.0;
    const double z = hv ? 1.0 : 0.25;
    for (SourceSpec* src : {&sys.local, &sys.remote}) {
        src->r1 *= z;
        src->x1 *= z;
        src->r0 *= z;
        src->x0 *= z;
    }
    sys.line.name = UnitName(bus, 0);
    sys.line.lengthKm = hv ? 100.0 : 60.0;
    sys.line.ctPrimary = hv ? 1200.0 : 600.0;
    // Unit 0 is the main line, so feeders start at 1 and lengthen with their number: the first is
    // 20 km, the sixth 45 km.
    for (int j = 1; j < units; ++j) {
        FeederSpec f;
        f.line.name = UnitName(bus, j);
        f.line.lengthKm = 15.0 + 5.0 * j;
        f.line.ctPrimary = hv ? 600.0 : 300.0;
        f.loadMw = (hv ? 25.0 : 10.0) + 5.0 * j;
        sys.feeders.push_back(f);
    }
    return sys;
}

}  // namespace

int FleetBusCount(const FleetShape& shape) {
    // Adding unitsPerBus - 1 rounds the division up: 21 units at 7 per bus give 27 / 7 = 3 buses,
    // 22 give 4, the last with a single line. The test keeps a zero from being divided by.
    return shape.unitsPerBus < 1 ? 0 : (shape.units + shape.unitsPerBus - 1) / shape.unitsPerBus;
}

SimSetup FleetSetup(const FleetShape& shape) {
    if (shape.units < 1 || shape.units > 50) throw std::invalid_argument("1 to 50 units");
    if (shape.unitsPerBus < 1) throw std::invalid_argument("at least one unit per bus");
    const int buses = FleetBusCount(shape);
    SimSetup s;
    s.recorder.format = shape.format;
    s.recorder.segments = {RateSegment{shape.rateHz, shape.samples}};
    std::vector<SystemSpec> systems;
    for (int b = 0; b < buses; ++b)
        systems.push_back(BusSystem(b, std::min(shape.unitsPerBus, shape.units - b * shape.unitsPerBus),
                                    s.system.frequencyHz));

    // Contacts: every main line has them; further contact units go to feeders, one bus after the other.
    int more = shape.contactUnits - buses;
    // Goes through the feeder positions, and at each one through the buses. With 8 contact units
    // on 3 buses, 5 are left after the main lines: the first feeder of all three buses, then the
    // second feeder of the first two.
    for (size_t j = 0; more > 0; ++j) {
        bool any = false;
        for (SystemSpec& sys : systems)
            if (j < sys.feeders.size() && more > 0) {
                sys.feeders[j].statusChannels = true;
                --more;
                any = true;
            }
        // A round that found no feeder means every bus has run out, so asking for more contacts
        // than there are units ends here instead of looping for ever.
        if (!any) break;
    }

    s.system = systems[0];
    s.recorder.vtPrimary = s.system.nominalKv * 1e3;
    for (int b = 1; b < buses; ++b) {
        BusSpec bus;
        bus.name = "BUS" + std::to_string(b + 1);
        bus.system = systems[static_cast<size_t>(b)];
        bus.vtPrimary = bus.system.nominalKv * 1e3;
        s.buses.push_back(bus);
    }

    s.fault.type = shape.type;
    s.fault.bus = std::min(shape.faultedBus, buses - 1);
    s.fault.distanceKm = shape.distanceKm;
    if (shape.faultedFeeder >= 0) {
        // Checked against the bus the fault really lands on, after clamping; a last bus that is
        // only partly filled has fewer feeders.
        if (shape.faultedFeeder >= static_cast<int>(systems[static_cast<size_t>(s.fault.bus)].feeders.size()))
            throw std::invalid_argument("the faulted bus has no such feeder");
        s.fault.place = FaultPlace::Feeder;
        s.fault.feederIndex = shape.faultedFeeder;
    }
    return s;
}

}  // namespace velkorn::sim
