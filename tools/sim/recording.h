// Synthesised recordings: what each recorder captured (channels, scaled 16-bit samples, contacts,
// sampling segments, time stamps, its description of the monitored units), the truth about the fault,
// and the writers of the COMTRADE .CFG/.dat pair, the .inf and the .ext recorder description files
// and the grid's channel model (.dmf).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/network.h"
#include "sim/scenario.h"
#include "sim/setup.h"

namespace velkorn::sim {

struct AnalogChannel {
    std::string name, phase, circuit;
    bool voltage = true;                    // voltage (V) or current (A)
    int unitNumber = 0;                     // 0: the bus voltage group; else the 1-based monitored unit
    double a = 1.0, b = 0.0;                // value = raw * a + b, in the file's units (primary or secondary)
    double primary = 1.0, secondary = 1.0;  // transformer ratings (V or A)
    std::vector<int32_t> raw;               // the converter's counts (16-bit forms: within +-32767)
};

struct StatusChannelData {
    std::string name;
    int unitNumber = 1;
    int contact = 0;  // StatusChannel
    std::string roleText;
    int roleCode = 0;
    std::vector<uint8_t> state;
};

// The voltage channels of one bus (1-based channel numbers; 0 = not recorded) and their ratings.
struct VoltageGroupData {
    std::string name = "BUS";
    int channels[3] = {1, 2, 3};
    int residualChannel = 0;
    double primary = 220000.0, secondary = 100.0;  // voltage transformer ratings, V
};

// A monitored unit as the recorder describes it (1-based channel numbers; 0 = not recorded).
struct UnitDescription {
    std::string name;
    int group = 0;  // 0-based in RecorderData::groups: the bus the unit hangs on
    int extKind = 1;
    MissingPhase missing = MissingPhase::None;
    LineSpec line;
    int currentChannels[3] = {0, 0, 0};
    int residualChannel = 0;
    std::vector<int> statusChannels;  // 1-based among the status channels
};

struct Segment {
    double rateHz;
    int count;
};

struct RecorderData {
    RecorderSpec setup;
    double frequencyHz = 50.0;
    std::vector<AnalogChannel> analog;
    std::vector<StatusChannelData> status;
    std::vector<Segment> segments;
    std::vector<double> times;  // seconds from this recorder's first sample
    int64_t startUs = 0;        // first sample, microseconds since 1970-01-01 (civil time)
    int64_t triggerUs = 0;
    std::vector<VoltageGroupData> groups;  // one per bus, in bus order
    std::vector<UnitDescription> units;    // the units of every bus, bus by bus
    int startChannel = 0;                  // .ext action block
    int SampleCount() const { return static_cast<int>(times.size()); }
};

// Where an event falls in one recording.
struct SamplePosition {
    int sample = -1;  // 0-based in the whole recording; -1 when the event is not recorded
    int segment = -1;
    int position = -1;  // 0-based within its segment
};

struct EndTruth {
    SamplePosition inception, clear, reclose, secondInception, secondClear;
    SamplePosition evolution;  // an evolving fault taking its later type
    double faultSegmentRateHz = 0;
};

struct RecordingTruth {
    FaultType type = FaultType::AN;
    int phaseCode = 0;    // A = 8, B = 4, C = 2, ground = 1
    int summaryCode = 0;  // AN 1 .. ABCN 1024
    FaultPlace place = FaultPlace::Line;
    // 0-based unit index at the local end (0 = the first bus's main line; the units of every bus
    // counted bus by bus), -1 = none.
    int faultedUnit = -1;
    std::string faultedUnitName;
    double distanceKm = 0, lineLengthKm = 0, resistanceOhm = 0;
    // An evolving fault: its later type and when it took it (ms after inception; -1 when the fault
    // was out before).
    bool evolving = false;
    FaultType laterType = FaultType::AN;
    double evolutionMs = -1;
    // A cross-country fault: the second ground fault's type and place, and its distance from the
    // local bus as for distanceKm (along the main line and past the far bus; on a feeder, along it).
    bool crossCountry = false;
    FaultType secondType = FaultType::BN;
    FaultPlace secondPlace = FaultPlace::BeyondFarBus;
    double secondDistanceKm = 0;
    EventTimes times;                      // seconds from the first local sample
    double inceptionMs = 0, clearMs = -1;  // relative to the local trigger (= inception)
    EndTruth local, remote;
    // Line constants and the impedances a distance relay at the local end measures for this fault.
    Cx z1PerKm, z0PerKm, k0;
    double vtRatio = 0, ctRatio = 0;  // primary / secondary
    Cx apparentPrimary;               // distanceKm * Z1, primary ohms
    Cx apparentSecondary;             // the same in secondary ohms
    double secondaryReactance = 0;    // Im(apparentSecondary)
    Cx remoteApparentPrimary;         // (length − distanceKm) * Z1, what the far end measures
    // RMS primary phasors at the local end (main line) before and during the first fault.
    Phasor3 prefaultVoltage{}, prefaultCurrent{}, faultVoltage{}, faultCurrent{};
    Phasor3 remoteFaultVoltage{}, remoteFaultCurrent{};
    Phasor3 faultPointCurrent{};  // into the fault, per phase
    std::vector<std::string> files;
};

struct Recording {
    RecorderData local;
    bool hasRemote = false;
    RecorderData remote;
    RecordingTruth truth;
};

// Builds both recordings in memory. Throws std::invalid_argument for an inconsistent set-up.
Recording Synthesise(const SimSetup& setup);

// File images. The .dat image is text for ASCII and raw bytes for the binary forms; the .cff
// image holds the .CFG, the .inf (when the recorder writes one), an empty header and the .dat
// as its sections.
std::string FormatCfg(const RecorderData& rec);
std::string FormatDat(const RecorderData& rec);
std::string FormatCff(const RecorderData& rec);
std::string FormatInf(const RecorderData& rec, int version);
std::string FormatExt(const RecorderData& rec);
std::string FormatDmf(const RecorderData& rec);

// Writes <base>.CFG, <base>.dat and, as the recorder settings ask, <base>.inf, <base>.ext and
// <base>.dmf into dir (a combined file: <base>.cff, holding the .inf, and the .ext and .dmf);
// with a remote end also <remoteBase> (default <base>_B) files. Returns the truth with the paths
// written. Throws std::runtime_error when a file cannot be written.
RecordingTruth WriteRecording(const SimSetup& setup, const std::string& dir, const std::string& base,
                              const std::string& remoteBase = "");

// Formats a number the way the recorder writes it: at most `digits` significant digits, shortest
// form, independent of the process locale.
std::string FormatNumber(double v, int digits = 9);
// UTF-8 text to GBK bytes (ASCII passes unchanged). Throws std::runtime_error if not convertible.
std::string Utf8ToGbk(const std::string& utf8);

}  // namespace velkorn::sim
