// A hand-built recording of a bus with line units, loaded into an analysis context exactly as
// the readers and the report stage leave it: analog channels (bus voltages, then the phase
// currents of each unit), status channels, sampling segments, time stamps, units and their
// voltage groups, the report opened in a temporary folder.
//
// The waveforms are 50 Hz sinusoids from phasors (peak, secondary): a pre-fault state, a fault
// state from the inception sample on, and (optionally) an open breaker from the clearing sample
// on, where the unit's currents are zero and the bus voltages return; a reclosure onto the
// fault is a second fault window.
#pragma once

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/companion_paths.h"
#include "analysis/fault_analyzer.h"
#include "driver/report_opening.h"
#include "support/temp_dir.h"

namespace line_recording {

using Complex = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegree = kTwoPi / 360.0;

inline Complex Polar(double magnitude, double degrees) { return std::polar(magnitude, degrees * kDegree); }

struct PhaseSet {
    Complex a, b, c;
};

// Balanced set of the given peak, phase A at the given angle.
inline PhaseSet Balanced(double peak, double degrees) {
    return {Polar(peak, degrees), Polar(peak, degrees - 120.0), Polar(peak, degrees + 120.0)};
}

struct StatusContact {
    int32_t number = 1;  // channel number as the configuration file writes it
    int32_t role = 0;
    int32_t unit = 0;              // unit whose list carries it
    std::vector<int32_t> changes;  // samples at which the contact toggles (starting from 0)
    int32_t initial = 0;
    std::string name = "DI";
};

struct UnitSpec {
    std::string name = "L1";
    int32_t kind = 1;
    float ctPrimary = 1200.0f, ctSecondary = 1.0f;
    float lengthKm = 100.0f;
    float r1 = 0.03f, x1 = 0.40f, r0 = 0.30f, x0 = 1.20f;
    PhaseSet preCurrent = Balanced(0.2, -20.0);
    PhaseSet faultCurrent = Balanced(0.2, -20.0);
    bool opens = true;  // its breaker clears the fault (currents zero outside the fault windows)
    // What still flows once the breaker has opened (zero: a clean interruption), for example the
    // residual current of a pole that has not fully interrupted.
    PhaseSet residualCurrent{};
};

struct Plan {
    std::vector<int32_t> rates = {1000};  // one entry per segment
    std::vector<int32_t> counts = {600};
    // Fault windows [start, end) in recording samples; end -1 = to the end. Before the first
    // window the pre-fault state holds; between and after the windows the breaker is open.
    std::vector<std::pair<int32_t, int32_t>> faults = {{200, -1}};
    PhaseSet preVoltage = Balanced(81.65, 0.0);
    PhaseSet faultVoltage = Balanced(81.65, 0.0);
    std::vector<UnitSpec> units = {UnitSpec{}};
    std::vector<StatusContact> contacts;
    double vtPrimary = 220.0, vtSecondary = 0.1;  // kV / kV
    int32_t timeZeroSample = 0;                   // sample whose time stamp is 0
};

inline float Sample(const Complex& phasor, int64_t k, int32_t rate, int64_t segmentFirst,
                    double segmentStartTime) {
    const double t = segmentStartTime + static_cast<double>(k - segmentFirst) / rate;
    return static_cast<float>((phasor * std::polar(1.0, kTwoPi * 50.0 * t)).real());
}

// Builds the recording into a (fresh) context and opens its report in dir.
inline void Load(CFaultAnalyzer& a, const TempDir& dir, const Plan& plan) {
    a.paths.CfgPath = dir.file("REC.CFG");
    velkorn::analysis::MakeCompanionPaths(a.paths);
    a.recording.StationName = "STATION";
    const int32_t segments = static_cast<int32_t>(plan.rates.size());
    a.recording.SegmentCount = segments;
    a.recording.Segments = std::make_unique<SampleSegment[]>(segments);
    int32_t first = 0;
    for (int32_t s = 0; s < segments; ++s) {
        a.recording.Segments[s] = {plan.rates[s], plan.counts[s], first, first + plan.counts[s] - 1};
        first += plan.counts[s];
    }
    const int32_t total = first;
    a.recording.SampleCount = total;
    // Time of every sample (s) from the first sample, each segment at its own interval.
    std::vector<double> seconds(total);
    std::vector<double> segmentStart(segments);
    double t = 0.0;
    for (int32_t s = 0; s < segments; ++s) {
        segmentStart[s] = t;
        for (int32_t k = 0; k < plan.counts[s]; ++k)
            seconds[a.recording.Segments[s].First + k] = t + static_cast<double>(k) / plan.rates[s];
        t += static_cast<double>(plan.counts[s]) / plan.rates[s];
    }
    a.recording.SampleTimes = std::make_unique<float[]>(total);
    for (int32_t k = 0; k < total; ++k)
        a.recording.SampleTimes[k] = static_cast<float>((seconds[k] - seconds[plan.timeZeroSample]) * 1e6);

    const int32_t units = static_cast<int32_t>(plan.units.size());
    a.recording.AnalogCount = 3 + 3 * units;
    a.recording.StatusCount = static_cast<int32_t>(plan.contacts.size());
    a.recording.ChannelCount = a.recording.AnalogCount + a.recording.StatusCount;
    a.recording.Channels = std::make_unique<ComtradeChannel[]>(a.recording.ChannelCount);
    auto channel = [&](int32_t c, const std::string& name, int32_t number) -> float* {
        ComtradeChannel& ch = a.recording.Channels[c];
        ch.Index = c;
        ch.Number = number;
        ch.Name = name;
        ch.SampleCount = total;
        ch.Values = std::make_unique<float[]>(total);
        return ch.Values.get();
    };
    // Which segment a sample belongs to.
    auto segmentOf = [&](int64_t k) {
        int32_t s = 0;
        while (s + 1 < segments && k > a.recording.Segments[s].Last) ++s;
        return s;
    };
    // 0 pre-fault, 1 fault, 2 open.
    auto stateAt = [&](int32_t k) {
        if (plan.faults.empty() || k < plan.faults[0].first) return 0;
        for (const auto& w : plan.faults)
            if (k >= w.first && (w.second < 0 || k < w.second)) return 1;
        return 2;
    };
    const Complex PhaseSet::*phases[3] = {&PhaseSet::a, &PhaseSet::b, &PhaseSet::c};
    const char* letters[3] = {"A", "B", "C"};
    for (int q = 0; q < 3; ++q) {
        float* v = channel(q, std::string("U") + letters[q], q + 1);
        for (int32_t k = 0; k < total; ++k) {
            const int32_t s = segmentOf(k);
            v[k] = Sample((stateAt(k) == 1 ? plan.faultVoltage : plan.preVoltage).*phases[q], k,
                          plan.rates[s], a.recording.Segments[s].First, segmentStart[s]);
        }
    }
    for (int32_t u = 0; u < units; ++u) {
        const UnitSpec& us = plan.units[u];
        for (int q = 0; q < 3; ++q) {
            const int32_t c = 3 + 3 * u + q;
            float* v = channel(c, us.name + "_I" + letters[q], c + 1);
            for (int32_t k = 0; k < total; ++k) {
                const int32_t s = segmentOf(k);
                const int state = stateAt(k);
                const bool open = state == 2 && us.opens;
                const PhaseSet& set = open         ? us.residualCurrent
                                      : state == 1 ? us.faultCurrent
                                                   : us.preCurrent;
                v[k] =
                    Sample(set.*phases[q], k, plan.rates[s], a.recording.Segments[s].First, segmentStart[s]);
            }
        }
        MonitoredUnit& m = a.config.Units[u];
        m.number = u + 1;
        std::strncpy(m.name, us.name.c_str(), sizeof(m.name) - 1);
        for (int q = 0; q < 3; ++q) m.currentChannels[q] = 3 + 3 * u + q + 1;
        m.ctPrimary = us.ctPrimary;
        m.ctSecondary = us.ctSecondary;
        std::strcpy(m.ctPrimaryUnit, "A");
        std::strcpy(m.ctSecondaryUnit, "A");
        m.voltageGroupId = 1;
        m.lengthKm = us.lengthKm;
        m.r1 = us.r1;
        m.x1 = us.x1;
        m.r0 = us.r0;
        m.x0 = us.x0;
        m.kind = us.kind;
        m.configured = 1;
    }
    a.config.UnitCount = units;
    a.config.VoltageGroupCount = 1;
    a.config.VoltageGroups[0].id = 1;
    for (int q = 0; q < 3; ++q) a.config.VoltageGroups[0].voltageChannels[q] = q + 1;
    a.config.VoltageGroups[0].primary = plan.vtPrimary;
    a.config.VoltageGroups[0].secondary = plan.vtSecondary;
    std::strcpy(a.config.VoltageGroups[0].primaryUnit, "KV");
    std::strcpy(a.config.VoltageGroups[0].secondaryUnit, "KV");

    for (int32_t s = 0; s < a.recording.StatusCount; ++s) {
        const StatusContact& sc = plan.contacts[s];
        float* v = channel(a.recording.AnalogCount + s, sc.name, sc.number);
        int32_t state = sc.initial;
        size_t next = 0;
        for (int32_t k = 0; k < total; ++k) {
            while (next < sc.changes.size() && sc.changes[next] == k) {
                state ^= 1;
                ++next;
            }
            v[k] = static_cast<float>(state);
        }
        if (sc.unit >= 0 && sc.role != 0) {
            const int32_t e = a.config.UnitStatusCount[sc.unit]++;
            a.config.UnitStatusChannels[sc.unit][e] = sc.number;
            a.config.UnitStatusRoles[sc.unit][e] = sc.role;
        }
    }
    velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results);
}

// What the analysis driver sets before it hands unit 0 of a loaded recording to an analysis:
// the trigger time, the revision, the faulted unit and its bus.
inline void HandOverUnit(CFaultAnalyzer& a) {
    a.recording.TriggerTime = {2026, 3, 15, 10, 20, 30, 123};
    a.recording.TriggerTimeWords = {2026, 3, 15, 10, 20, 30, 123, 456};
    a.recording.TriggerTimeText = "15/03/2026,10:20:30.123456";
    a.recording.RevisionYear = 1999;
    a.findings.FaultedUnitName = a.config.Units[0].name;
    a.findings.FaultedUnitRecord = &a.config.Units[0];
    a.findings.FaultedBusRecord = &a.config.VoltageGroups[0];
}

// The report written so far, without the header lines of a new report.
inline std::string ReportBody(CFaultAnalyzer& a) {
    a.results.ReportFile.reset();
    const std::string bytes = ReadFileBytes(a.paths.RptPath);
    size_t p = 0;
    for (int line = 0; line < 3 && p != std::string::npos; ++line) {
        p = bytes.find("\r\n", p);
        if (p != std::string::npos) p += 2;
    }
    return p == std::string::npos ? std::string() : bytes.substr(p);
}

// Splits report bytes into lines without their CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < bytes.size()) {
        size_t e = bytes.find("\r\n", p);
        if (e == std::string::npos) e = bytes.size();
        lines.push_back(bytes.substr(p, e - p));
        p = e + 2;
    }
    return lines;
}

// A phase-A-to-ground fault at distanceKm seen from the bus: the fault current lags the
// pre-fault voltage by the line angle (forward) or leads it by the supplement (reverse), and
// the faulted phase's bus voltage is the drop along the line's loop impedance.
inline Plan GroundFault(double distanceKm, bool forward = true, double faultPeak = 10.0) {
    Plan plan;
    UnitSpec& u = plan.units[0];
    const Complex z1(u.r1 / 2200.0 * 1200.0, u.x1 / 2200.0 * 1200.0);  // secondary ohms/km
    const Complex z0(u.r0 / 2200.0 * 1200.0, u.x0 / 2200.0 * 1200.0);
    const Complex k0 = (z0 - z1) / (3.0 * z1);
    const double angle = std::arg(z1) / kDegree;
    const Complex fault = Polar(faultPeak, (forward ? 0.0 : 180.0) - angle);
    u.faultCurrent = u.preCurrent;
    u.faultCurrent.a += fault;
    const Complex i0 = u.faultCurrent.a + u.faultCurrent.b + u.faultCurrent.c;
    plan.faultVoltage = plan.preVoltage;
    if (forward)
        plan.faultVoltage.a = z1 * distanceKm * (u.faultCurrent.a + k0 * i0);
    else
        plan.faultVoltage.a = plan.preVoltage.a * 0.3;
    return plan;
}

}  // namespace line_recording
