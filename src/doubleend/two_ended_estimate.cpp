/*
 * Locates a fault by carrying each end's sequence voltage along the line and looking for the point
 * where the two magnitudes are equal. Both fault windows become lists of phasors, each pair of
 * entries gives at most one point, and the points are averaged. A clock offset turns an end's
 * voltage and current by the same angle, which leaves the carried magnitude unchanged. An empty
 * phasor list or optional means no result all the way up.
 */
#include "doubleend/two_ended_estimate.h"

#include <cmath>
#include <cstring>

#include "analysis/fault_types.h"
#include "lineanalysis/location_estimates.h"

namespace velkorn::doubleend {

using velkorn::lineanalysis::Complex;

namespace {

bool Balanced(int32_t faultType) { return faultType == kFaultTypeABC || faultType == kFaultTypeABCN; }

// The end's first fault as the estimate's window sees it: the loop chosen for the sequence (a
// phase-to-phase loop needs no pre-fault cycle, the three-phase loop the superimposed positive
// sequence).
velkorn::lineanalysis::WindowPhasors EndPhasors(const AnalysedEnd& end, bool balanced) {
    const Findings& f = end.findings;
    if (!HasFaultSegment(end.recording, f) || f.TwoPhaseUnitAnalysed) return {};
    const velkorn::lineanalysis::FaultSpan span{f.FirstFaultStart, f.FirstFaultEnd,
                                                balanced ? kFaultTypeABC : kFaultTypeBC};
    return velkorn::lineanalysis::FaultWindowPhasors(end.recording, f.FaultSegment,
                                                     end.work.BoundChannels.data(), span);
}

}  // namespace

std::optional<double> MatchedMagnitudePoint(const velkorn::lineanalysis::SequenceLine& line, double lengthKm,
                                            Complex vLocal, Complex iLocal, Complex vRemote,
                                            Complex iRemote) {
    using velkorn::lineanalysis::CarryAlong;
    const double L = lengthKm;
    // Written as a negation so that a NaN length is refused too.
    if (!(L > 0.0)) return std::nullopt;
    const auto h = [&](double x) {
        return std::abs(CarryAlong(line, vLocal, iLocal, x).v) -
               std::abs(CarryAlong(line, vRemote, iRemote, L - x).v);
    };
    constexpr int kSteps = 200;
    // A 100 km line is scanned from -10 to 110 km in steps of 0.6 km.
    const double from = -0.1 * L, to = 1.1 * L;
    std::optional<double> best;
    double previousX = from, previous = h(from);
    for (int k = 1; k <= kSteps; ++k) {
        const double x = from + (to - from) * k / kSteps;
        const double value = h(x);
        // Zero counts with the negative side, so a root exactly on a grid point is bracketed once,
        // not twice. A non-finite value at either edge opens no bracket.
        if (std::isfinite(value) && std::isfinite(previous) && (previous <= 0.0) != (value <= 0.0)) {
            double a = previousX, b = x, ha = previous;
            // 48 halvings shrink a 0.6 km step to about 2e-15 km. The sign at a never changes, so
            // the crossing stays between a and b.
            for (int it = 0; it < 48; ++it) {
                const double m = 0.5 * (a + b), hm = h(m);
                if ((ha <= 0.0) == (hm <= 0.0)) {
                    a = m;
                    ha = hm;
                } else {
                    b = m;
                }
            }
            const double root = 0.5 * (a + b);
            // Of several matches the one nearest the middle of the line.
            if (!best || std::fabs(root - 0.5 * L) < std::fabs(*best - 0.5 * L)) best = root;
        }
        previousX = x;
        previous = value;
    }
    return best;
}

std::optional<double> TwoEndedDistance(const AnalysedEnd& local, const AnalysedEnd& remote) {
    const int32_t localType = local.findings.FirstFaultPhases, remoteType = remote.findings.FirstFaultPhases;
    // An end without a phase selection has no say: local 0 with remote ABC is balanced, local 0
    // with remote AB is not.
    const bool localKnown = localType != 0, remoteKnown = remoteType != 0;
    if (!localKnown && !remoteKnown) return std::nullopt;
    // Unbalanced when either end says so: the negative sequence is then the fault's own.
    const bool balanced = (!localKnown || Balanced(localType)) && (!remoteKnown || Balanced(remoteType));
    const auto wl = EndPhasors(local, balanced), wr = EndPhasors(remote, balanced);
    if (wl.at.empty() || wr.at.empty()) return std::nullopt;
    const LineModel& line = local.line;
    const MonitoredUnit* unit = local.findings.FaultedUnitRecord;
    const double L = line.LineLength;
    if (!(L > 0.0) || !unit) return std::nullopt;
    // The shunt admittance stays zero unless the length test below sets it. The negative sequence
    // is carried on this same line.
    velkorn::lineanalysis::SequenceLine positive{{line.LineR1, line.LineX1}, {}};
    if (unit->c1 > 0.0f && L > velkorn::lineanalysis::kDistributedLineKm)
        positive.y = {0.0, line.Omega * 1e-6 * unit->c1};  // µF/km at the line frequency, primary
    // Each end is scaled by its own transformer ratios, because secondary magnitudes from
    // differing ratios could not be compared.
    const double vl = line.VtRatio, il = line.CtRatio, vr = remote.line.VtRatio, ir = remote.line.CtRatio;
    // Entries are paired by position, and the longer list's tail is ignored.
    const size_t n = std::min(wl.at.size(), wr.at.size());
    double sum = 0.0;
    size_t found = 0;
    for (size_t k = 0; k < n; ++k) {
        const auto& a = wl.at[k];
        const auto& b = wr.at[k];
        const auto x =
            balanced ? MatchedMagnitudePoint(positive, L, a.dv1 * vl, a.di1 * il, b.dv1 * vr, b.di1 * ir)
                     : MatchedMagnitudePoint(positive, L, a.v2 * vl, a.i2 * il, b.v2 * vr, b.i2 * ir);
        if (x) {
            sum += *x;
            ++found;
        }
    }
    // At least half the pairs must give a point: of 8, 4 are enough and 3 are not.
    if (found == 0 || 2 * found < n) return std::nullopt;
    return sum / static_cast<double>(found);
}

void EstimateTwoEnded(const AnalysedEnd& local, const AnalysedEnd& remote,
                      VelkornLocationEstimates& estimates) {
    std::memset(&estimates, 0, sizeof estimates);
    velkorn::lineanalysis::AddEstimate(estimates, "two-ended", TwoEndedDistance(local, remote), std::nullopt);
}

}  // namespace velkorn::doubleend
