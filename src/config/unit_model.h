// The recorder's description of what the channels belong to: monitored units (lines, bus
// couplers, bypasses, railway feeders ...), the voltage groups that measure their buses, the
// recorder's own analog channel parameters and the roles of the switch channels.
#pragma once

#include <cstdint>

constexpr int kMaxUnits = 50;
constexpr int kMaxVoltageGroups = 32;
constexpr int kMaxAnalogParams = 512;
constexpr int kMaxStatusChannels = 256;

// Unit kinds: 0 railway feeder, 1 line, 2 bus connection, 3 bypass (and any other line-like
// text), 4 and 5 start-reason units, 8 two-phase unit of the extended file; others unsupported.
enum UnitKind : int32_t {
    kUnitRailway = 0,
    kUnitLine = 1,
    kUnitBusConnection = 2,
    kUnitBypass = 3,
    kUnitStartReason4 = 4,
    kUnitStartReason5 = 5,
    kUnitTwoPhase8 = 8,
};

// Switch-channel roles.
enum StatusRole : int32_t {
    kRoleNone = 0,
    kRoleTripA = 25,
    kRoleTripB = 26,
    kRoleTripC = 27,
    kRoleTripABC = 28,
    kRoleReclose = 29,
    kRoleTripFaster = 30,
    kRoleTripGround = 35,
    kRoleTripBetweenPhases = 36,
    kRoleTrip0 = 37,
    kRoleTripForKeeps = 38,
    kRoleTripSinglePhase = 42,  // a breaker position contact, as roles 43 to 47
    kRoleBreaker43 = 43,
    kRoleBreaker44 = 44,
    kRoleBreaker45 = 45,
    kRoleBreaker46 = 46,
    kRoleBreaker47 = 47,
    kRoleOther = 51,
};

// A unit's missingPhaseMask: which of its three phase currents is not recorded.
constexpr int32_t kMissingPhaseA = 0x1110;
constexpr int32_t kMissingPhaseB = 0x1101;
constexpr int32_t kMissingPhaseC = 0x1011;

// A unit's currentPresence: one nibble per current that is recorded.
constexpr uint16_t kPresenceIa = 0x0001;
constexpr uint16_t kPresenceIb = 0x0010;
constexpr uint16_t kPresenceIc = 0x0100;
constexpr uint16_t kPresenceFourth = 0x1000;
constexpr uint16_t kPresenceAll = kPresenceIa | kPresenceIb | kPresenceIc | kPresenceFourth;
// The presence bits of phases A, B, C and the fourth current, by index.
constexpr uint16_t kPresence[4] = {kPresenceIa, kPresenceIb, kPresenceIc, kPresenceFourth};

// Plain records (not packed: nothing outside the library sees their layout, and natural
// alignment keeps references to their fields valid).
struct MonitoredUnit {
    int32_t number = 0;
    char name[40] = {};
    int32_t currentChannels[4] = {};  // 1-based analog channel positions of Ia, Ib, Ic, fourth
    float ctPrimary = 0.0f;
    float ctSecondary = 0.0f;
    char ctPrimaryUnit[8] = {};
    char ctSecondaryUnit[8] = {};
    int32_t voltageGroupId = 0;
    float lengthKm = 0.0f;
    float r1 = 0.0f, r0 = 0.0f, x1 = 0.0f, x0 = 0.0f;  // primary ohms per km
    float c1 = 0.0f, c0 = 0.0f;
    float auxR = 0.0f, auxX = 0.0f;
    uint8_t partialCurrents = 0;
    int32_t missingPhaseCount = 0;
    uint16_t currentPresence = kPresenceAll;  // the kPresence nibbles of the recorded currents
    int32_t kind = 0;                         // UnitKind
    int32_t missingPhaseMask = 0;             // kMissingPhaseA, B or C
    int32_t configured = 0;
    int32_t noVoltageGroup = 0;
    int32_t capacitanceOff = 1;
    // Magnitude of the remote source's positive-sequence impedance, primary ohms (0: not given);
    // the compensated location estimate takes it at the line's angle.
    float remoteSourceOhm = 0.0f;
};

struct VoltageGroup {
    int32_t id = 0;
    int32_t voltageChannels[4] = {};  // 1-based analog channel positions of Ua, Ub, Uc, fourth
    double primary = 1.0;             // VT primary rating
    double secondary = 1.0;           // VT secondary rating
    // Unit texts of the two ratings ("KV", "V", ...), upper-cased: the line analysis derives
    // its voltage ratio from the ratings and their units.
    char primaryUnit[8] = {};
    char secondaryUnit[8] = {};
};

// Analog kinds of the recorder's channel parameters.
enum AnalogKind : int32_t {
    kAnalogConst = 0,
    kAnalogTV = 1,
    kAnalogTA = 2,
    kAnalogDV = 3,
    kAnalogDA = 4,
    kAnalogHF = 5,
    kAnalogFQ = 6,
    kAnalogPW = 7,
    kAnalogVar = 8,
    kAnalogAG = 9,
    kAnalogZX = 10,
    kAnalogAMP = 12,
};

struct AnalogChannelParam {
    int32_t index = 0;
    int32_t kind = 0;  // AnalogKind
    float primary = 0.0f;
    float secondary = 0.0f;
    float ratio = 0.0f;
    char primaryUnit[32] = {};
    char secondaryUnit[32] = {};
};
