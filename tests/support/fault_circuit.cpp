/*
 * Solves a fault on a line between two sources in symmetrical components and turns the solution
 * into sampled waveforms in an analysis context. Solve gives the phase quantities as peak phasors;
 * FillContext rotates them sample by sample, adds DC offset and noise where asked, runs the phasor
 * filter and stores findings and line model. Both need the same network and fault type, because
 * FillContext takes the waveforms from the state but the line constants and the type from its own
 * arguments.
 */
#include "support/fault_circuit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/fault_analyzer.h"
#include "comtrade/line_cycle.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"

namespace fault_circuit {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Complex kA = std::polar(1.0, 2.0 * kPi / 3.0);  // rotation by +120 degrees

Complex Parallel(Complex x, Complex y) { return x * y / (x + y); }

PhaseSet FromSequences(Complex s0, Complex s1, Complex s2) {
    return {s0 + s1 + s2, s0 + kA * kA * s1 + kA * s2, s0 + kA * s1 + kA * kA * s2};
}

// The phase that sets the fault's symmetry: the faulted phase of a phase-to-ground fault, the
// sound phase of a two-phase fault, A for three-phase faults (1 A, 2 B, 3 C).
int32_t SpecialPhase(int32_t faultType) {
    // Types 6 and 7 (B with C) go with 9 (A to ground) because all three are symmetrical about A.
    switch (faultType) {
        case 9:
        case 6:
        case 7:
            return 1;
        case 5:
        case 10:
        case 11:
            return 2;
        case 3:
        case 12:
        case 13:
            return 3;
        default:
            return 1;
    }
}

// Deterministic normal deviates (Park-Miller generator, Box-Muller).
class Noise {
  public:
    // The state must stay within 1 to 2147483646: zero would repeat for ever and give log(0) in
    // next(). Seed 0 therefore starts at 1.
    explicit Noise(uint32_t seed) : state_(seed % 2147483646u + 1u) {}
    double next() {
        const double u1 = uniform(), u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

  private:
    double uniform() {
        state_ = static_cast<uint32_t>((static_cast<uint64_t>(state_) * 48271u) % 2147483647u);
        return state_ / 2147483647.0;
    }
    uint32_t state_;
};

}  // namespace

Complex Polar(double magnitude, double degrees) { return std::polar(magnitude, degrees * kPi / 180.0); }

// Superposes the fault on the load flow: the pre-fault voltage at the fault drives the sequence
// currents through the Thevenin impedances. The negative sequence uses the positive-sequence
// impedances throughout. d is in km from the local end, within 0 to lengthKm.
FaultState Solve(const Network& n, int32_t faultType, double d, double rf) {
    const Complex es = n.emfPeak;
    const Complex er = Polar(n.emfPeak * n.remoteEmfRatio, -n.loadAngleDeg);
    const Complex load = (es - er) / (n.localZ1 + n.lengthKm * n.z1 + n.remoteZ1);
    const Complex bus = es - n.localZ1 * load;
    const Complex vf = bus - d * n.z1 * load;  // pre-fault positive sequence at the fault, A-referred

    // Thevenin impedances at the fault and the local share of each sequence's fault current.
    const Complex local1 = n.localZ1 + d * n.z1, remote1 = n.remoteZ1 + (n.lengthKm - d) * n.z1;
    const Complex local0 = n.localZ0 + d * n.z0, remote0 = n.remoteZ0 + (n.lengthKm - d) * n.z0;
    const Complex zf1 = Parallel(local1, remote1), zf0 = Parallel(local0, remote0);
    // Current divider: with the default network and d = 30, about 17.6 ohms on the local side and
    // 32.0 on the remote give the local end 32.0 / 49.6, some 65 % of the positive-sequence fault
    // current.
    const Complex share1 = remote1 / (local1 + remote1), share0 = remote0 / (local0 + remote0);

    // Sequence currents into the fault, referred to the special phase.
    const int32_t phase = SpecialPhase(faultType);
    // B's positive sequence is A's times a squared, C's is A's times a.
    const Complex toSpecial = phase == 1 ? 1.0 : (phase == 2 ? kA * kA : kA);  // positive sequence
    const Complex v = vf * toSpecial;
    Complex i1 = 0.0, i2 = 0.0, i0 = 0.0;
    switch (faultType) {
        case 9:
        case 5:
        case 3:
            // The sequence networks are in series; Rf counts three times because it carries i0 +
            // i1 + i2, three equal currents.
            i1 = i2 = i0 = v / (2.0 * zf1 + zf0 + 3.0 * rf);
            break;
        case 6:
        case 10:
        case 12:
            i1 = v / (2.0 * zf1 + rf);
            i2 = -i1;
            break;
        case 7:
        case 11:
        case 13: {
            // Rf sits in each faulted phase, so it joins every sequence impedance once. Splitting
            // i1 between z2 and z0 makes i0 + i1 + i2 zero: the sound phase feeds nothing into the
            // fault.
            const Complex z1 = zf1 + rf, z2 = zf1 + rf, z0 = zf0 + rf;
            i1 = v / (z1 + Parallel(z2, z0));
            i2 = -i1 * z0 / (z2 + z0);
            i0 = -i1 * z2 / (z2 + z0);
            break;
        }
        default:
            i1 = v / (zf1 + rf);
            break;
    }
    // Back to phase A's reference: positive sequence / toSpecial, negative sequence * toSpecial.
    i1 /= toSpecial;
    // The negative sequence has the inverse phase factor, so multiplying undoes it; i0 needs no
    // turn, being equal in all phases.
    i2 *= toSpecial;

    const Complex di1 = share1 * i1, di2 = share1 * i2, di0 = share0 * i0;
    FaultState s;
    s.preVoltage = FromSequences(0.0, bus, 0.0);
    s.preCurrent = FromSequences(0.0, load, 0.0);
    s.current = FromSequences(di0, load + di1, di2);
    s.faultCurrent = FromSequences(i0, i1, i2);
    // The local fault current flows out of the source, so its drop across the source impedance
    // lowers the bus voltage; the load's drop is already in bus.
    s.voltage = FromSequences(-n.localZ0 * di0, bus - n.localZ1 * di1, -n.localZ1 * di2);
    return s;
}

LineModel LineModelOf(const Network& net) {
    // The ratings: 1 A and 1 V secondary, the line constants in primary ohms per km.
    const double impedanceRatio = net.vtRatio / net.ctRatio;
    MonitoredUnit unit;
    unit.ctPrimary = static_cast<float>(net.ctRatio);
    unit.ctSecondary = 1.0f;
    unit.r1 = static_cast<float>(net.z1.real() * impedanceRatio);
    unit.x1 = static_cast<float>(net.z1.imag() * impedanceRatio);
    unit.r0 = static_cast<float>(net.z0.real() * impedanceRatio);
    unit.x0 = static_cast<float>(net.z0.imag() * impedanceRatio);
    unit.lengthKm = static_cast<float>(net.lengthKm);
    VoltageGroup bus;
    bus.primary = net.vtRatio;
    bus.secondary = 1.0;
    LineModel model = velkorn::lineanalysis::DeriveLineModel(unit, &bus, velkorn::signal::kNominalFrequency);
    model.LineLengthKm = unit.lengthKm;
    return model;
}

void FillContext(CFaultAnalyzer& a, const Network& net, const FaultState& st, int32_t faultType,
                 const Recording& rec) {
    const int32_t count = rec.count;
    a.recording.SegmentCount = 1;
    a.recording.Segments = std::make_unique<SampleSegment[]>(1);
    a.recording.Segments[0] = {rec.rate, count, 0, count - 1};
    a.recording.LineFrequency = rec.lineFrequency;
    a.recording.LineFrequencyHz = static_cast<float>(rec.lineFrequency);
    // Slots without a waveform stay zero but get the full length, since the filter loop below runs
    // over every slot.
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        a.work.SignalSamples[slot].assign(static_cast<size_t>(count), 0.0f);
        a.work.SignalRms[slot].assign(static_cast<size_t>(count), 0.0f);
        a.work.PhasorRe[slot].assign(static_cast<size_t>(count), 0.0f);
        a.work.PhasorIm[slot].assign(static_cast<size_t>(count), 0.0f);
    }

    const Complex pre[6] = {st.preVoltage.a, st.preVoltage.b, st.preVoltage.c,
                            st.preCurrent.a, st.preCurrent.b, st.preCurrent.c};
    const Complex during[6] = {st.voltage.a, st.voltage.b, st.voltage.c,
                               st.current.a, st.current.b, st.current.c};
    const int slots[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    // Radians per sample: 50 Hz at 1000 samples per second gives 0.314, twenty samples a cycle.
    // rec.frequency may differ from LineFrequency for off-nominal waveforms.
    const double w = 2.0 * kPi * rec.frequency / rec.rate;
    Noise noise(rec.seed);
    for (int k = 0; k < 6; ++k) {
        const bool isCurrent = k >= 3;
        // The currents cannot jump at the inception: the difference decays as a DC offset.
        const Complex rotation0 = std::polar(1.0, w * rec.inception);
        // At j = inception, during plus jump equals the pre-fault value. After one time constant,
        // 50 samples for 0.05 s at 1000 per second, 37 % of the jump is left.
        const double jump = (pre[k] * rotation0).real() - (during[k] * rotation0).real();
        const double sigma = rec.noise * std::max(std::abs(pre[k]), std::abs(during[k]));
        for (int32_t j = 0; j < count; ++j) {
            const Complex rot = std::polar(1.0, w * j);
            double x = ((j < rec.inception ? pre[k] : during[k]) * rot).real();
            if (isCurrent && rec.dcTimeConstant > 0.0 && j >= rec.inception)
                x += jump * std::exp(-(j - rec.inception) / (rec.dcTimeConstant * rec.rate));
            if (sigma > 0.0) x += sigma * noise.next();
            a.work.SignalSamples[slots[k]][static_cast<size_t>(j)] = static_cast<float>(x);
        }
    }
    // Summed after the noise is added, so that they match the stored phases; these are plain sums,
    // not thirds.
    for (int32_t j = 0; j < count; ++j) {
        const auto p = static_cast<size_t>(j);
        a.work.SignalSamples[kU0sum][p] =
            a.work.SignalSamples[kUa][p] + a.work.SignalSamples[kUb][p] + a.work.SignalSamples[kUc][p];
        a.work.SignalSamples[kI0sum][p] =
            a.work.SignalSamples[kIa][p] + a.work.SignalSamples[kIb][p] + a.work.SignalSamples[kIc][p];
    }
    // Comes after LineFrequency and the segment are set, which the cycle is derived from, and
    // before the filter, which takes a.work.Cycle.
    velkorn::lineanalysis::BeginSegment(
        a.work, a.recording.Segments[0],
        velkorn::comtrade::CycleOfSegment(a.recording, a.recording.Segments[0]));
    for (int slot = 0; slot < kSignalSlots; ++slot)
        velkorn::lineanalysis::PhasorFilter(a.recording.Segments[0], a.work.Cycle, a.work.SignalSamples[slot],
                                            a.work.PhasorRe[slot], a.work.PhasorIm[slot]);

    // The disturbance detector reports the sample before the first changed one.
    a.findings.DisturbanceStart = rec.inception - 1;
    a.findings.FaultEnd = rec.faultEnd >= 0 ? rec.faultEnd : count - 1;
    a.findings.FaultType = faultType;

    a.line = LineModelOf(net);
}

}  // namespace fault_circuit
