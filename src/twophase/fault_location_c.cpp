// Fault location on units with two instrumented phases: the reactance of the faulted loop at
// every phasor position after the fault start, divided by the line's reactance per km, and
// averaged over a window fitted to the fault's duration. Phase quantities only, without
// zero-sequence compensation.
#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "analysis/fault_types.h"
#include "lineanalysis/location_window.h"
#include "signal/phasor_filter.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

namespace {

// Imaginary part of U / I at position i: the loop reactance in secondary ohms.
double LoopReactance(const SegmentPhasors& u, const SegmentPhasors& i, int32_t p) {
    const double ur = u.re[p], ui = u.im[p], ir = i.re[p], ii = i.im[p];
    return (ui * ir - ur * ii) / (ir * ir + ii * ii);
}

// Shared frame of the three loops: segment bounds, phasors of the prepared sample series,
// the distance at every position from the start, and its mean over the window.
class LocationFrame {
  public:
    LocationFrame(const SegmentWork& work, const SampleSegment& segment, int32_t start, int32_t end,
                  CallOptions& options)
        : work_(work), start_(start), end_(end), options_(options) {
        count_ = std::max<int32_t>(std::min<int32_t>(segment.Count, work.BufferLength), 0);
    }
    int32_t count() const { return count_; }
    bool usable() const { return count_ > 0; }

    // The recorded samples of a slot, as a series of the segment's length.
    std::vector<float> Samples(int slot) const {
        const ZeroedSeries& x = work_.SignalSamples[slot];
        std::vector<float> out(static_cast<size_t>(count_), 0.0f);
        std::copy_n(x.begin(), std::min<size_t>(x.size(), out.size()), out.begin());
        return out;
    }
    SegmentPhasors Phasors(const std::vector<float>& samples) const {
        return PhasorsOf(samples, work_.Cycle);
    }
    int32_t FaultEndLimit() const { return std::clamp(end_, 0, count_); }

    // Distances at positions s .. count - N - 1 (the positions whose phasors were formed),
    // averaged over the window the default method uses; positions outside that range, and
    // positions without a finite distance, are left out of the mean.
    template <typename DistanceAt>
    float Average(DistanceAt distanceAt) {
        using namespace velkorn::lineanalysis;
        const int32_t N = work_.Cycle.samples;
        const int32_t s = start_;
        const int32_t computedEnd = count_ - N;
        std::vector<float> d(static_cast<size_t>(count_), 0.0f);
        for (int32_t i = std::max(s, 0); i < computedEnd; ++i) d[i] = static_cast<float>(distanceAt(i));
        const PositionWindow w = ChooseWindow(options_, DefaultMethodWindow(s, end_, N), s, count_, N);
        // The curve: the computed positions, NaN elsewhere.
        curve_ = velkorn::lineanalysis::MethodCurve{velkorn::lineanalysis::DistanceSeries{0, d}, w};
        for (int32_t i = 0; i < count_; ++i)
            if (i < std::max(s, 0) || i >= computedEnd)
                curve_.series.values[static_cast<size_t>(i)] = kNoDistance;
        return WindowMean(d, w, std::max(s, 0), computedEnd);
    }
    // The distances of the last mean taken, and its window.
    const velkorn::lineanalysis::MethodCurve& curve() const { return curve_; }

  private:
    const SegmentWork& work_;
    int32_t start_, end_;
    CallOptions& options_;
    int32_t count_;
    velkorn::lineanalysis::MethodCurve curve_;
    static constexpr float kNoDistance = std::numeric_limits<float>::quiet_NaN();
};

const int kVoltageSlot[4] = {0, kUa, kUb, kUc};
const int kCurrentSlot[4] = {0, kIa, kIb, kIc};

// selector 1..3: phase A, B, C to ground.
std::optional<float> LocateSinglePhaseC(LocationFrame& frame, const LineModel& line, int32_t selector) {
    if (!frame.usable()) return std::nullopt;
    const SegmentPhasors u = frame.Phasors(frame.Samples(kVoltageSlot[selector]));
    const SegmentPhasors i = frame.Phasors(frame.Samples(kCurrentSlot[selector]));
    const float secX0 = line.SecX0;
    return frame.Average([&](int32_t p) { return LoopReactance(u, i, p) / secX0; });
}

// selector 1: B-C, 2: C-A, 3: A-B. The loop of the two faulted phases.
std::optional<float> LocatePhasePairC(LocationFrame& frame, const LineModel& line, int32_t selector) {
    static const int kX[4] = {0, 1, 0, 0};  // phase index into A, B, C (0-based)
    static const int kY[4] = {0, 2, 2, 1};
    if (!frame.usable()) return std::nullopt;
    const int32_t e = frame.FaultEndLimit();
    std::vector<float> du(static_cast<size_t>(frame.count()), 0.0f), di(du.size(), 0.0f);
    const std::vector<float> ux = frame.Samples(kUa + kX[selector]), uy = frame.Samples(kUa + kY[selector]);
    const std::vector<float> ix = frame.Samples(kIa + kX[selector]), iy = frame.Samples(kIa + kY[selector]);
    for (int32_t p = 0; p < e; ++p) {
        du[p] = ux[p] - uy[p];
        di[p] = ix[p] - iy[p];
    }
    const SegmentPhasors u = frame.Phasors(du), i = frame.Phasors(di);
    // The loop of two conductors with the difference current: ΔU / ΔI = d·Z1, so the distance is
    // the loop reactance over the positive-sequence reactance per km (halving it would put a
    // fault at 20 km at 10 km).
    const float secX1 = line.SecX1;
    return frame.Average([&](int32_t p) { return LoopReactance(u, i, p) / secX1; });
}

// selector 1: B, C to ground; 2: C, A; 3: A, B. Phase 1 and phase 2 in that order.
std::optional<float> LocateTwoPhaseGroundC(LocationFrame& frame, const LineModel& line, int32_t selector) {
    static const int kFirst[4] = {0, 1, 2, 0};
    static const int kSecond[4] = {0, 2, 0, 1};
    if (!frame.usable()) return std::nullopt;
    const int32_t e = frame.FaultEndLimit();
    auto upToEnd = [&](int slot) {
        std::vector<float> x = frame.Samples(slot);
        std::fill(x.begin() + e, x.end(), 0.0f);
        return x;
    };
    const SegmentPhasors u1 = frame.Phasors(upToEnd(kUa + kFirst[selector]));
    const SegmentPhasors i1 = frame.Phasors(upToEnd(kIa + kFirst[selector]));
    const SegmentPhasors u2 = frame.Phasors(upToEnd(kUa + kSecond[selector]));
    const SegmentPhasors i2 = frame.Phasors(upToEnd(kIa + kSecond[selector]));
    const float secX0 = line.SecX0;
    return frame.Average([&](int32_t p) {
        const double p1 = i1.re[p], q1 = i1.im[p], p2 = i2.re[p], q2 = i2.im[p];
        const double v1r = u1.re[p], v1i = u1.im[p], v2r = u2.re[p], v2i = u2.im[p];
        const double D = p2 * q1 - q2 * p1;
        const double E = p1 * p1 - p2 * p2;
        const double F = (p1 * p1 + q1 * q1) / D;
        const double G = q2 * q1 + p2 * p1;
        const double H = G / D;
        const double K = (v1r * q1 - v1i * p1) / D;
        const double M = p2 * q2 - p1 * q1;
        const double Q = H * E + M;
        const double y = ((v2r * p1 - p2 * v1r) - K * E) / Q;
        const double Z = (F * E + D) / Q;
        // p1² + q2² mixes the real part of I1 and the imaginary part of I2, as the loop has it.
        const double T = (v2i * p1 - q2 * v1r) - y * (p1 * p1 + q2 * q2) + y * M * H + M * K;
        const double W = G - Z * (p1 * p1 + q2 * q2) + Z * M * H - M * F;
        return T / W / secX0;
    });
}

// Method C's loop of the fault type in the frame.
std::optional<float> LocateInFrame(LocationFrame& frame, const LineModel& line, int32_t faultType) {
    switch (faultType) {
        case kFaultTypeAN:
            return LocateSinglePhaseC(frame, line, 1);
        case kFaultTypeBN:
            return LocateSinglePhaseC(frame, line, 2);
        case kFaultTypeCN:
            return LocateSinglePhaseC(frame, line, 3);
        case kFaultTypeBC:
            return LocatePhasePairC(frame, line, 1);
        case kFaultTypeCA:
            return LocatePhasePairC(frame, line, 2);
        case kFaultTypeAB:
            return LocatePhasePairC(frame, line, 3);
        case kFaultTypeBCN:
            return LocateTwoPhaseGroundC(frame, line, 1);
        case kFaultTypeCAN:
            return LocateTwoPhaseGroundC(frame, line, 2);
        case kFaultTypeABN:
            return LocateTwoPhaseGroundC(frame, line, 3);
        default:
            return std::nullopt;  // three-phase and unclassified faults are not located
    }
}

}  // namespace

std::optional<float> LocateFaultC(const SegmentWork& work, const SampleSegment& segment,
                                  const LineModel& line, int32_t faultType, int32_t disturbanceStart,
                                  int32_t faultEnd, CallOptions& options,
                                  velkorn::lineanalysis::MethodCurve* curve) {
    try {
        LocationFrame frame(work, segment, disturbanceStart, faultEnd, options);
        const std::optional<float> d = LocateInFrame(frame, line, faultType);
        if (d && curve) *curve = frame.curve();
        return d;
    } catch (const std::bad_alloc&) {
        // Without its series the method gives no distance.
        return std::nullopt;
    }
}

}  // namespace velkorn::twophase

// Without a distance of method C the previous one stays.
