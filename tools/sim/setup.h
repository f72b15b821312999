// Description of a recording to synthesise: the power system, the fault, the protection and breaker
// timing, and the recorder (sampling, file forms, channel set). Every field has a usable default, so a
// caller sets only what its case needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velkorn::sim {

// The eleven shunt fault connections a line can suffer.
enum class FaultType { AN, BN, CN, AB, BC, CA, ABN, BCN, CAN, ABC, ABCN };

// Phases involved in a fault: bit 0 phase A, bit 1 phase B, bit 2 phase C; ground flag separate.
struct FaultPhases {
    bool a = false, b = false, c = false, ground = false;
};
FaultPhases PhasesOf(FaultType type);
// 4-bit phase code as recorders and reports use it: A = 8, B = 4, C = 2, ground = 1.
int PhaseCode(FaultType type);
// One-hot code of the fault summary: AN 1, BN 2, CN 4, AB 8, BC 16, CA 32, ABN 64, BCN 128, CAN 256,
// ABC 512, ABCN 1024.
int SummaryCode(FaultType type);
const char* FaultTypeName(FaultType type);
// Accepts "AN", "ag", "A-G", "abc" and similar spellings; returns false for anything else.
bool ParseFaultType(const std::string& text, FaultType* type);

// Thevenin source behind a bus: EMF (per unit of nominal phase voltage) and angle, sequence impedances.
struct SourceSpec {
    double emfPu = 1.0;
    double angleDeg = 0.0;
    double r1 = 1.0, x1 = 12.0;  // positive (and negative) sequence, primary ohms
    double r0 = 2.0, x0 = 20.0;  // zero sequence, primary ohms
};

// Transmission line or feeder constants per km (primary ohms, microfarads) and its current transformer.
struct LineSpec {
    std::string name = "L1";
    double lengthKm = 100.0;
    double r1 = 0.03, x1 = 0.40;
    double r0 = 0.30, x0 = 1.20;
    double c1 = 0.0, c0 = 0.0;  // µF/km; 0 leaves the line without shunt capacitance
    // With c1: each section as the distributed-parameter line (its exact equivalent pi) rather
    // than one lumped pi.
    bool distributed = false;
    double ctPrimary = 1200.0, ctSecondary = 1.0;
};

enum class MissingPhase { None, A, B, C };

// A further line on the local bus that carries load: a radial feeder with a constant-impedance load
// (ungrounded star, so it draws no zero-sequence current) at its far end.
struct FeederSpec {
    LineSpec line;
    double loadMw = 60.0;
    double powerFactor = 0.95;
    // Unit kind written to the .ext file (1 line, 0 railway feeder, 8 two-phase unit, 4 start-reason unit).
    int extKind = 1;
    // A feeder whose current transformer of this phase is not installed: the phase is not recorded.
    MissingPhase missing = MissingPhase::None;
    bool statusChannels = false;  // record trip/breaker/reclose contacts for this feeder too
};

struct SystemSpec {
    double nominalKv = 220.0;  // line-to-line
    double frequencyHz = 50.0;
    SourceSpec local;                                      // behind the recording bus
    SourceSpec remote{0.98, -10.0, 1.5, 18.0, 3.0, 30.0};  // behind the far bus of the main line
    LineSpec line;                                         // main line, local bus to remote bus
    // The main line's current transformer of this phase is not installed: the conductor carries
    // its current, the local recorder leaves the channel out (a three-phase line recorded on two
    // phase currents; describe it with the .ext file and a kind such as 8).
    MissingPhase lineMissingCt = MissingPhase::None;
    int lineExtKind = 1;              // the main line's unit kind in the .ext file
    std::vector<FeederSpec> feeders;  // further lines on the local bus
};

enum class FaultPlace {
    Line,      // on the main line, distanceKm from the local bus
    Feeder,    // on feeder feederIndex, distanceKm from the local bus (a reverse fault for the main line)
    LocalBus,  // on the local busbar itself (behind every line's current transformer)
    // On a line of the main line's constants leaving the far bus, distanceKm past the far bus (a
    // forward fault beyond the main line's far end; no protection of the recording trips it).
    BeyondFarBus,
};

// A second ground fault on another phase at another place, on as long as the first fault is
// (a cross-country fault: AN on the line and BN beyond the far bus, on a feeder or on the bus).
struct SecondFaultSpec {
    bool enabled = false;
    FaultType type = FaultType::BN;
    FaultPlace place = FaultPlace::BeyondFarBus;
    int feederIndex = 0;
    double distanceKm = 10.0;  // as FaultSpec::distanceKm for its place
    double resistanceOhm = 0.0;
};

struct FaultSpec {
    bool enabled = true;
    FaultType type = FaultType::AN;
    FaultPlace place = FaultPlace::Line;
    int feederIndex = 0;
    double distanceKm = 30.0;
    // Fault resistance. Ground faults: Rf in every faulted phase to a common point, groundOhm from
    // there to ground (AN with groundOhm 0 is Rf to ground). Faults without ground: Rf is the
    // resistance between any two faulted phases (Rf/2 per phase to a floating star point).
    double resistanceOhm = 0.0;
    double groundOhm = 0.0;
    // Permanent: the fault is still there when the breaker recloses. Transient: the arc goes out once
    // every end feeding the faulted phases has opened them.
    bool permanent = false;
    // When > 0 the fault goes out by itself this long after inception (no protection needed).
    double selfClearMs = 0.0;
    // An evolving fault: when evolveMs > 0 the fault takes the type evolvesTo (at the same place,
    // with the same resistances) this long after inception, e.g. AN becoming ABN.
    double evolveMs = 0.0;
    FaultType evolvesTo = FaultType::ABN;
    SecondFaultSpec second;
    // Bus whose line or feeder is faulted: 0 the first bus (SimSetup::system), k the further bus
    // SimSetup::buses[k - 1].
    int bus = 0;
};

enum class TripMode {
    Auto,  // single-pole for single-phase-to-ground faults when reclosing is on, else three-pole
    ThreePole,
    SinglePole,  // the faulted phases only
    None,        // protection does not trip
};

struct TimingSpec {
    double prefaultMs = 100.0;      // fault inception, measured from the first sample
    double inceptionAngleDeg = -1;  // >= 0: move inception to the next instant where local Va has this angle
    TripMode tripMode = TripMode::Auto;
    double tripDelayMs = 20.0;        // protection operating time after inception
    double breakerMs = 40.0;          // trip command to contact parting; the arc goes out at a current zero
    double tripResetMs = 30.0;        // trip contact drops this long after the last pole opened
    double remoteTripDelayMs = 25.0;  // remote end protection operating time; < 0: the far end does not trip
    bool reclose = false;
    double deadTimeMs = 300.0;  // last pole open to reclose command
    double closeMs = 50.0;      // reclose command to pole closing
    double reclosePulseMs = 100.0;
    double recloseTripDelayMs = 30.0;  // accelerated trip after reclosing onto a permanent fault
    double postMs = 100.0;             // recorded after the last event
    double durationMs = 0.0;           // > 0 fixes the recording length instead
};

// The data file's form: ASCII or BINARY (16-bit values), or the two binary forms of COMTRADE
// 2013, BINARY32 (32-bit integers) and FLOAT32 (single-precision values, a = 1, b = 0).
enum class DataFormat { Ascii, Binary, Binary32, Float32 };

struct RateSegment {
    double rateHz = 2000.0;
    int samples = 0;  // 0 on the last segment: up to the end of the recording
};

struct NoiseSpec {
    uint32_t seed = 1;
    double voltageStd = 0.0;  // standard deviation as a fraction of nominal secondary phase voltage peak
    double currentStd = 0.0;  // as a fraction of rated secondary current peak
};

// What one recorder writes.
struct RecorderSpec {
    std::string station = "SUBSTATION_A";
    std::string recorderId = "REC_A";
    int revision = 1999;  // 1991, 1999 or 2013; the 2013 forms (BINARY32, FLOAT32, .cff) write 2013
    DataFormat format = DataFormat::Binary;
    // One combined file (.cff, COMTRADE 2013) with the configuration, the .inf as its
    // information section, an empty header section and the data, instead of .CFG + .dat + .inf.
    bool combinedFile = false;
    std::vector<RateSegment> segments{RateSegment{}};
    double timeMultiplier = 1.0;  // 1999 form only; time stamps are written divided by it
    // Time stamps count from the trigger (negative before it), as some recorders write them,
    // instead of from the first sample.
    bool triggerRelativeTimes = false;
    bool primaryValues = false;  // 1999 form only: samples in primary volts and amperes ("P")
    double vtPrimary = 220000.0, vtSecondary = 100.0;  // phase-to-phase ratings
    bool recordResidual = true;                        // 3U0 and 3I0 channels
    int infVersion = 2;                                // 1 or 2; 0 writes no .inf
    bool writeExt = false;
    bool writeDmf = false;  // the grid's channel model (.dmf)
    int extVersion = 6;
    bool extPrescaled = true;  // answer of the .ext second line ("YES")
    int startReason = 1;       // .ext action block: recorder start reason (1 = sudden change)
    // Role of the breaker-pole-open contacts: the .inf text and the .ext code.
    std::string breakerRoleText = "Normal";
    int breakerRoleCode = 51;
    bool crlf = true;
    // First sample time of the recording.
    int year = 2026, month = 3, day = 15, hour = 10, minute = 20, second = 30;
    int64_t microsecond = 0;
    int countsFullScale = 32000;  // largest raw value a channel reaches (16-bit forms: at most 32767)
    int offsetCounts = 0;         // raw zero offset: b = -offsetCounts * a
    NoiseSpec noise;
};

// A further bus of the recording station with its own voltage transformer and voltage channels (its
// own voltage group), its own sources, main line and feeders. The bus sections run apart (bus
// coupler open), so a fault on one bus leaves every other bus at its load flow.
struct BusSpec {
    std::string name = "BUS2";  // circuit of its voltage channels and name of its voltage group
    SystemSpec system;          // its frequency is the first bus's
    double vtPrimary = 220000.0, vtSecondary = 100.0;
};

// The far end of the main line, recorded by its own recorder.
struct RemoteSpec {
    bool enabled = false;
    RecorderSpec recorder;
    // First remote sample relative to the first local sample (its recorder starts on its own).
    double startOffsetMs = 0.0;
    // Error of the remote clock: added to the absolute time stamps it writes.
    double clockErrorUs = 0.0;
    std::string name = "L1";
};

struct SimSetup {
    SystemSpec system;
    FaultSpec fault;
    TimingSpec timing;
    RecorderSpec recorder;
    RemoteSpec remote;
    std::vector<BusSpec> buses;  // further buses beside the first one (system)
    SimSetup();
};

// The revision year the recorder writes: 2013 for the forms only COMTRADE 2013 has.
int WrittenRevision(const RecorderSpec& recorder);

// Number of buses of a recording (the first one and the further ones).
int BusCount(const SimSetup& setup);
// The set-up of bus b alone (0 the first bus): its system and voltage transformer, the common
// frequency, timing and recorder, and the fault only when it lies on this bus.
SimSetup BusSetup(const SimSetup& setup, int bus);

}  // namespace velkorn::sim
