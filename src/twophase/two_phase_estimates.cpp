#include "twophase/two_phase_estimates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "analysis/fault_types.h"
#include "comtrade/line_cycle.h"
#include "lineanalysis/location_estimates.h"
#include "lineanalysis/sample_access.h"

namespace velkorn::twophase {

namespace {

namespace la = velkorn::lineanalysis;

// A recorded bus voltage below this (secondary volts, instantaneous) everywhere is no voltage.
constexpr float kDeadVoltage = 0.1f;

// A fault that drives zero-sequence current from this end shows it as zero-sequence voltage at
// the bus (across the local source's zero-sequence impedance). The pair selectors cannot always
// tell a fault with ground from one without (two phases to ground reads as three-phase on two
// currents): a window whose zero-sequence voltage exceeds this share of its negative-sequence or
// superimposed positive-sequence voltage is taken as a ground fault, whose third current is unknown.
constexpr double kGroundShare = 0.1;

bool DrivesNoZeroSequence(const la::WindowPhasors& w) {
    for (const la::EndSequences& e : w.at)
        if (!(std::abs(e.v0) <= kGroundShare * std::max(std::abs(e.v2), std::abs(e.dv1)))) return false;
    return !w.at.empty();
}

// The window phasors of a fault without ground on a three-phase line with one phase current
// missing: that current is minus the sum of the other two (no zero-sequence current flows).
// Empty when the bus voltages are dead, a series is not recorded over the segment or the fault
// shows zero-sequence voltage.
la::WindowPhasors ThreePhaseWindow(const Recording& recording, int32_t segment, const uint8_t* boundChannels,
                                   int missing, const la::FaultSpan& fault) {
    const SampleSegment* seg = la::SegmentOf(recording, segment);
    if (!seg || seg->Count <= 0) return {};
    la::SegmentSeries series;
    series.count = seg->Count;
    series.cycle = velkorn::comtrade::CycleOfSegment(recording, *seg);
    for (int k = 0; k < 6; ++k) {
        if (k == 3 + missing) continue;  // its binding holds no channel position
        series.x[k] = la::SegmentSamplesOf(recording, boundChannels[k], segment);
        if (!series.x[k]) return {};
    }
    const size_t count = static_cast<size_t>(series.count);
    const size_t upTo =
        std::min<size_t>(count, static_cast<size_t>(std::max(fault.start, 0)) +
                                    2 * static_cast<size_t>(std::max(series.cycle.samples, 0)));
    bool live = false;
    for (int k = 0; k < 3 && !live; ++k)
        live = std::any_of(series.x[k], series.x[k] + upTo,
                           [](float v) { return std::fabs(v) >= kDeadVoltage; });
    if (!live) return {};
    const float* first = series.x[3 + (missing + 1) % 3];
    const float* second = series.x[3 + (missing + 2) % 3];
    std::vector<float> formed(count);
    for (size_t j = 0; j < count; ++j) formed[j] = -(first[j] + second[j]);
    series.x[3 + missing] = formed.data();
    la::WindowPhasors w = la::FaultWindowPhasors(series, fault);
    return DrivesNoZeroSequence(w) ? w : la::WindowPhasors{};
}

}  // namespace

std::optional<int> MissingCurrentOfThreePhaseLine(const MonitoredUnit& unit) {
    if (unit.kind == kUnitRailway) return std::nullopt;
    int missing = -1;
    switch (unit.missingPhaseMask) {
        case kMissingPhaseA:
            missing = 0;
            break;
        case kMissingPhaseB:
            missing = 1;
            break;
        case kMissingPhaseC:
            missing = 2;
            break;
        default:
            return std::nullopt;
    }
    for (int p = 0; p < 3; ++p)
        if (p != missing && !(unit.currentPresence & kPresence[p])) return std::nullopt;
    return missing;
}

void EstimateTwoPhaseLocations(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                               const LineModel& line, const uint8_t* boundChannels, std::optional<float> c,
                               Findings& findings) {
    VelkornLocationEstimates& out = findings.Estimates;
    std::memset(&out, 0, sizeof out);
    const double L = unit.lengthKm;
    const std::optional<double> cKm = c ? std::optional<double>(*c) : std::nullopt;
    const std::optional<int> missing = MissingCurrentOfThreePhaseLine(unit);
    const bool ground = (findings.FaultType & kPhaseBitN) != 0;
    if (!missing || ground || unit.noVoltageGroup || !(L > 0.0)) {
        la::AddEstimate(out, "C", cKm, std::nullopt);
        return;
    }
    la::WindowPhasors w;
    try {
        const la::FaultSpan fault{findings.DisturbanceStart, findings.FaultEnd, findings.FaultType};
        w = ThreePhaseWindow(recording, segment, boundChannels, *missing, fault);
    } catch (const std::bad_alloc&) {
        w = {};  // without the formed current there is no window: "C" alone
    }
    if (w.at.empty()) {
        la::AddEstimate(out, "C", cKm, std::nullopt);
        return;
    }
    const la::WindowEstimates e =
        la::EstimateFromWindow(w, unit, line, L, la::SegmentFrequencyHz(recording, segment));
    la::AddEstimate(out, "C", cKm, e.MethodBand());
    la::AddWindowEstimates(out, e);
}

}  // namespace velkorn::twophase
