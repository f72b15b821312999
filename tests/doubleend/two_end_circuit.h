// A line between two sources with one shunt fault, solved in symmetrical components, and the
// two analysis contexts that the single-ended analysis of each end's recording would leave.
//
// Lumped series line (no shunt capacitance), Thevenin sources at both ends, steady state before
// and during the fault. Currents are measured from each bus into the line. Everything is in
// primary units; the recordings hold secondary values through the VT and CT ratios.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/sample_access.h"

namespace two_end {

using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
inline cd Alpha() { return std::polar(1.0, 2.0 * kPi / 3.0); }

enum class Kind { PhaseGround, PhasePhase, PhasePhaseGround, ThreePhase };

// The fault by its kind and special phase (0 = A, 1 = B, 2 = C): the faulted phase of a
// phase-to-ground fault, the sound phase of the others (BC and BCN have special phase A); a
// three-phase fault (through its resistance in each phase) takes special phase 0.
struct Fault {
    Kind kind = Kind::PhaseGround;
    int special = 0;
    double positionKm = 50.0;
    double resistance = 0.0;  // primary ohms
};

// 4-bit phase code of a fault (A = 8, B = 4, C = 2, N = 1).
inline int32_t PhaseCode(const Fault& f) {
    const int32_t bits[3] = {8, 4, 2};
    if (f.kind == Kind::ThreePhase) return 8 | 4 | 2;
    if (f.kind == Kind::PhaseGround) return bits[f.special] | 1;
    const int32_t pair = (8 | 4 | 2) & ~bits[f.special];
    return f.kind == Kind::PhasePhase ? pair : (pair | 1);
}

// Summary bit code of a fault (AN 1, BN 2, CN 4, AB 8, BC 16, CA 32, ABN 64, BCN 128, CAN 256).
inline int32_t SummaryCode(const Fault& f) {
    if (f.kind == Kind::ThreePhase) return 512;
    if (f.kind == Kind::PhaseGround) return 1 << f.special;
    // Sound phase C: AB; A: BC; B: CA.
    const int pairIndex[3] = {1, 2, 0};
    return (f.kind == Kind::PhasePhase ? 8 : 64) << pairIndex[f.special];
}

struct Network {
    double lengthKm = 100.0;
    cd z1PerKm{0.03, 0.30};
    cd z0PerKm{0.10, 0.90};
    cd sourceA1{2.0, 20.0}, sourceA0{1.5, 12.0};
    cd sourceB1{3.0, 30.0}, sourceB0{2.5, 25.0};
    double lineVoltage = 220e3;  // rms, line to line
    double remoteMagnitude = 0.98;
    double remoteAngleDeg = -12.0;  // load angle of the remote source
    double vtRatio = 2200.0;        // 220 kV / 100 V
    double ctRatio = 1200.0;        // 1200 A / 1 A
};

// Peak phasors of one end (phases A, B, C), before and during the fault.
struct EndPhasors {
    std::array<cd, 3> preV, preI, faultV, faultI;
};

inline std::array<cd, 3> Phases(cd v0, cd v1, cd v2) {
    const cd a = Alpha();
    return {v0 + v1 + v2, v0 + a * a * v1 + a * v2, v0 + a * v1 + a * a * v2};
}

// Solves the network; local end A, remote end B.
inline void Solve(const Network& n, const Fault& f, EndPhasors& endA, EndPhasors& endB) {
    const cd a = Alpha();
    const double peak = n.lineVoltage / std::sqrt(3.0) * std::sqrt(2.0);
    const cd eA = peak;
    const cd eB = std::polar(peak * n.remoteMagnitude, n.remoteAngleDeg * kPi / 180.0);
    const double x = f.positionKm;
    const double rest = n.lengthKm - x;

    const cd load = (eA - eB) / (n.sourceA1 + n.lengthKm * n.z1PerKm + n.sourceB1);
    const cd prefaultAtFault = eA - load * (n.sourceA1 + x * n.z1PerKm);

    // Sequence impedances seen from the fault towards each end, and their parallel value.
    const cd zA1 = n.sourceA1 + x * n.z1PerKm, zB1 = n.sourceB1 + rest * n.z1PerKm;
    const cd zA0 = n.sourceA0 + x * n.z0PerKm, zB0 = n.sourceB0 + rest * n.z0PerKm;
    const cd z1 = zA1 * zB1 / (zA1 + zB1);
    const cd z2 = z1;
    const cd z0 = zA0 * zB0 / (zA0 + zB0);

    // Fault currents in the frame of the special phase.
    const cd rot1[3] = {1.0, a * a, a};  // positive sequence of phase p = rot1[p] x that of A
    const cd rot2[3] = {1.0, a, a * a};
    const cd vf = rot1[f.special] * prefaultAtFault;
    const double rf = f.resistance;
    cd i1, i2, i0;
    switch (f.kind) {
        case Kind::PhaseGround:
            i1 = i2 = i0 = vf / (z1 + z2 + z0 + 3.0 * rf);
            break;
        case Kind::PhasePhase:
            i1 = vf / (z1 + z2 + rf);
            i2 = -i1;
            i0 = 0.0;
            break;
        case Kind::ThreePhase:
            i1 = vf / (z1 + rf);
            i2 = i0 = 0.0;
            break;
        case Kind::PhasePhaseGround: {
            const cd zg = z0 + 3.0 * rf;
            i1 = vf / (z1 + z2 * zg / (z2 + zg));
            i2 = -i1 * zg / (z2 + zg);
            i0 = -i1 * z2 / (z2 + zg);
            break;
        }
    }
    // Back to the frame of phase A.
    i1 /= rot1[f.special];
    i2 /= rot2[f.special];

    // Superimposed currents from each bus into the line, and the bus voltages they cause.
    const cd dA1 = i1 * zB1 / (zA1 + zB1), dA2 = i2 * zB1 / (zA1 + zB1), dA0 = i0 * zB0 / (zA0 + zB0);
    const cd dB1 = i1 * zA1 / (zA1 + zB1), dB2 = i2 * zA1 / (zA1 + zB1), dB0 = i0 * zA0 / (zA0 + zB0);

    const cd preVA = eA - n.sourceA1 * load, preVB = eB + n.sourceB1 * load;
    endA.preV = Phases(0.0, preVA, 0.0);
    endA.preI = Phases(0.0, load, 0.0);
    endB.preV = Phases(0.0, preVB, 0.0);
    endB.preI = Phases(0.0, -load, 0.0);
    endA.faultV = Phases(-n.sourceA0 * dA0, preVA - n.sourceA1 * dA1, -n.sourceA1 * dA2);
    endA.faultI = Phases(dA0, load + dA1, dA2);
    endB.faultV = Phases(-n.sourceB0 * dB0, preVB - n.sourceB1 * dB1, -n.sourceB1 * dB2);
    endB.faultI = Phases(dB0, -load + dB1, dB2);
}

// One end's recording: its rate, its length and where the fault falls in it.
struct Recording {
    int32_t rate = 1000;
    int32_t count = 400;
    double startTime = 0.0;      // s, absolute time of sample 0
    double inceptionTime = 0.1;  // s, absolute
    double clearTime = 0.18;     // s, absolute; afterwards the line is open at this end
};

// Fills a context the way the configuration and data readers and the single-ended line analysis
// leave it: six channels (bus voltages A, B, C, currents A, B, C) in one segment, the working
// sample buffers holding that segment, the first fault's start, end and phases, the fault
// segment, the line data and the names the result file takes.
// The line model the line analysis derives for the network's line: CT 1 A and VT 100 V secondary,
// with LineLengthKm set as the location sets it.
inline LineModel LineModelOf(const Network& n) {
    MonitoredUnit unit;
    unit.ctPrimary = static_cast<float>(n.ctRatio);
    unit.ctSecondary = 1.0f;
    unit.r1 = static_cast<float>(n.z1PerKm.real());
    unit.x1 = static_cast<float>(n.z1PerKm.imag());
    unit.r0 = static_cast<float>(n.z0PerKm.real());
    unit.x0 = static_cast<float>(n.z0PerKm.imag());
    unit.lengthKm = static_cast<float>(n.lengthKm);
    VoltageGroup bus;
    bus.primary = n.vtRatio * 100.0;
    bus.secondary = 100.0;
    LineModel model = velkorn::lineanalysis::DeriveLineModel(unit, &bus, velkorn::signal::kNominalFrequency);
    model.LineLengthKm = unit.lengthKm;
    return model;
}

inline void FillContext(CFaultAnalyzer& c, const Network& n, const EndPhasors& p, const Recording& r,
                        int32_t phases, const std::string& cfgPath) {
    const double omega = 2.0 * kPi * 50.0;
    c.recording.ChannelCount = 6;
    c.recording.AnalogCount = 6;
    c.recording.Channels = std::make_unique<ComtradeChannel[]>(6);
    for (int ch = 0; ch < 6; ++ch) {
        ComtradeChannel& channel = c.recording.Channels[ch];
        channel.Index = ch;
        channel.Number = ch + 1;
        channel.Kind = ch < 3 ? 1 : 2;
        channel.SampleCount = r.count;
        channel.Values = std::make_unique<float[]>(r.count);
        const double ratio = ch < 3 ? n.vtRatio : n.ctRatio;
        for (int32_t i = 0; i < r.count; ++i) {
            const double t = r.startTime + static_cast<double>(i) / r.rate;
            cd phasor;
            if (t < r.inceptionTime) {
                phasor = ch < 3 ? p.preV[ch] : p.preI[ch - 3];
            } else if (t < r.clearTime) {
                phasor = ch < 3 ? p.faultV[ch] : p.faultI[ch - 3];
            } else {
                phasor = ch < 3 ? p.preV[ch] : 0.0;  // line open: no current, bus voltage restored
            }
            channel.Values[i] = static_cast<float>(std::real(phasor * std::polar(1.0, omega * t)) / ratio);
        }
    }
    c.recording.SegmentCount = 1;
    c.recording.SampleCount = r.count;
    c.recording.Segments = std::make_unique<SampleSegment[]>(1);
    c.recording.Segments[0] = SampleSegment{r.rate, r.count, 0, r.count - 1};
    c.work.BoundChannels = {0, 1, 2, 3, 4, 5, 0};
    c.work.BufferLength = r.count;
    for (int slot = 0; slot < kSignalSlots; ++slot) c.work.SignalSamples[slot].assign(r.count, 0.0f);
    for (int k = 0; k < 3; ++k) {
        velkorn::lineanalysis::CopySegmentSamples(c.recording, k, 0, c.work.SignalSamples[kUa + k]);
        velkorn::lineanalysis::CopySegmentSamples(c.recording, 3 + k, 0, c.work.SignalSamples[kIa + k]);
    }

    const auto firstSampleFrom = [&](double t) {
        return static_cast<int32_t>(std::ceil((t - r.startTime) * r.rate - 1e-9));
    };
    c.findings.FaultSegment = 0;
    c.findings.FaultCount = 1;
    c.findings.FirstFaultStart = c.findings.DisturbanceStart = firstSampleFrom(r.inceptionTime);
    c.findings.FirstFaultEnd = c.findings.FaultEnd = firstSampleFrom(r.clearTime);
    c.findings.FirstFaultPhases = c.findings.FaultType = phases;

    c.line = LineModelOf(n);
    c.paths.CfgPath = cfgPath;
}

// The two contexts of one fault, with the names and fault type the entry would see.
struct FaultPair {
    std::unique_ptr<CFaultAnalyzer> local = std::make_unique<CFaultAnalyzer>();
    std::unique_ptr<CFaultAnalyzer> remote = std::make_unique<CFaultAnalyzer>();
};

inline void Build(FaultPair& pair, const Network& n, const Fault& f, const Recording& localRec,
                  const Recording& remoteRec, const std::string& localCfg, const std::string& remoteCfg) {
    EndPhasors a, b;
    Solve(n, f, a, b);
    FillContext(*pair.local, n, a, localRec, PhaseCode(f), localCfg);
    FillContext(*pair.remote, n, b, remoteRec, PhaseCode(f), remoteCfg);
    pair.local->findings.SingleEndDistance = static_cast<float>(f.positionKm);
    pair.remote->findings.SingleEndDistance = static_cast<float>(n.lengthKm - f.positionKm);
    for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()})
        (*c).results.Records.Summary.FaultTypeCode = SummaryCode(f);
    pair.local->recording.StationName = "StationA";
    pair.remote->recording.StationName = "StationB";
    std::strncpy((*pair.local).results.Records.Summary.UnitName, "Line1",
                 sizeof(*pair.local).results.Records.Summary.UnitName - 1);
    pair.local->recording.TriggerTimeText = "2026-12-18 10:00:00.000";
}

}  // namespace two_end
