/*
 * Maps fault types to and from their names and codes through one table, builds the default set-up,
 * and reduces a set-up with several buses to one bus. The code and name lookups index the table by
 * enumerator, while ParseFaultType searches it by name.
 */
#include "sim/setup.h"

#include <cctype>

namespace velkorn::sim {

namespace {
struct TypeRow {
    FaultType type;
    const char* name;
    FaultPhases phases;
    int summary;
};
// Rows must stand in the order of the FaultType enumerators, because Row uses the enumerator's
// value as index: CA has value 5 and so needs the sixth row.
const TypeRow kTypes[] = {
    {FaultType::AN, "AN", {true, false, false, true}, 1},
    {FaultType::BN, "BN", {false, true, false, true}, 2},
    {FaultType::CN, "CN", {false, false, true, true}, 4},
    {FaultType::AB, "AB", {true, true, false, false}, 8},
    {FaultType::BC, "BC", {false, true, true, false}, 16},
    {FaultType::CA, "CA", {true, false, true, false}, 32},
    {FaultType::ABN, "ABN", {true, true, false, true}, 64},
    {FaultType::BCN, "BCN", {false, true, true, true}, 128},
    {FaultType::CAN, "CAN", {true, false, true, true}, 256},
    {FaultType::ABC, "ABC", {true, true, true, false}, 512},
    {FaultType::ABCN, "ABCN", {true, true, true, true}, 1024},
};
const TypeRow& Row(FaultType t) { return kTypes[static_cast<int>(t)]; }
}  // namespace

FaultPhases PhasesOf(FaultType type) { return Row(type).phases; }

int WrittenRevision(const RecorderSpec& recorder) {
    const bool only2013 = recorder.format == DataFormat::Binary32 || recorder.format == DataFormat::Float32 ||
                          recorder.combinedFile;
    return only2013 ? 2013 : recorder.revision;
}

int PhaseCode(FaultType type) {
    const FaultPhases p = PhasesOf(type);
    // For example, BCN gives 4 + 2 + 1 = 7.
    return (p.a ? 8 : 0) | (p.b ? 4 : 0) | (p.c ? 2 : 0) | (p.ground ? 1 : 0);
}

int SummaryCode(FaultType type) { return Row(type).summary; }

const char* FaultTypeName(FaultType type) { return Row(type).name; }

bool ParseFaultType(const std::string& text, FaultType* type) {
    // Letters only, upper case; G is a synonym of N; "AC" and "ACN" are the CA loops.
    std::string t;
    for (char ch : text) {
        // The cast to unsigned char matters because toupper is undefined for negative char values
        // other than EOF.
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (u == 'G')
            t += 'N';
        else if (u == 'A' || u == 'B' || u == 'C' || u == 'N')
            t += u;
        else if (u != '-' && u != '_' && u != ' ')
            return false;
    }
    // Otherwise the order of letters counts: "BAN" matches no row and is refused, as is empty
    // text, and *type then stays unchanged.
    if (t == "AC") t = "CA";
    if (t == "ACN") t = "CAN";
    if (t == "BA") t = "AB";
    if (t == "CB") t = "BC";
    for (const TypeRow& r : kTypes)
        if (t == r.name) {
            *type = r.type;
            return true;
        }
    return false;
}

SimSetup::SimSetup() {
    FeederSpec load;
    load.line.name = "L2";
    load.line.lengthKm = 40.0;
    load.line.ctPrimary = 600.0;
    load.line.ctSecondary = 1.0;
    system.feeders.push_back(load);
    // Replaces the RecorderSpec defaults, which name the local end.
    remote.recorder.station = "SUBSTATION_B";
    remote.recorder.recorderId = "REC_B";
}

int BusCount(const SimSetup& setup) { return 1 + static_cast<int>(setup.buses.size()); }

SimSetup BusSetup(const SimSetup& setup, int bus) {
    SimSetup s = setup;
    s.buses.clear();
    if (bus > 0) {
        // Bus k is buses[k - 1], so the caller must keep bus below BusCount.
        const BusSpec& b = setup.buses[static_cast<size_t>(bus - 1)];
        s.system = b.system;
        s.system.frequencyHz = setup.system.frequencyHz;
        s.recorder.vtPrimary = b.vtPrimary;
        s.recorder.vtSecondary = b.vtSecondary;
    }
    // The copy's fault.bus keeps its original number, although its buses list is now empty.
    if (setup.fault.bus != bus) s.fault.enabled = false;
    return s;
}

}  // namespace velkorn::sim
