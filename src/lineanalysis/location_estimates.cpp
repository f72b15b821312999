#include "lineanalysis/location_estimates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "comtrade/line_cycle.h"
#include "lineanalysis/sample_access.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// The phasor of the cycle starting at sample p of x (count samples), by the differencing filter.
Complex PhasorAt(velkorn::signal::PhasorEvaluator& filter, const float* x, int32_t count, int32_t p) {
    const int32_t n = filter.SamplesPerCycle();
    if (p < 0 || static_cast<int64_t>(p) + n >= count) return {};
    float re = 0.0f, im = 0.0f;
    filter.Evaluate(x + p, n + 1, 0, 0, &re, &im);
    return {re, im};
}

// The far end of the distances tried: 5 % of the line beyond its end, but no more than half-way
// to where the remote source's impedance would cancel the line's beyond the point (there the
// fault current it feeds grows without bound and any phase fits with a vanishing resistance).
double ScanEnd(const LineSequences& line, Complex zr) {
    const double L = line.lengthKm, perKm = std::abs(line.positive.z);
    return perKm > 0.0 ? std::min(1.05 * L, L + 0.5 * std::abs(zr) / perKm) : 1.05 * L;
}

bool NeedsSuperimposed(FaultLoop loop) {
    return loop == FaultLoop::kTwoPhaseToGround || loop == FaultLoop::kThreePhase;
}

}  // namespace

void AddEstimate(VelkornLocationEstimates& out, const char* method, std::optional<double> km,
                 std::optional<Band> band) {
    if (out.count < 0 || out.count >= VELKORN_ESTIMATE_CAPACITY) return;
    VelkornLocationEstimate& e = out.estimates[out.count++];
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.method, method, sizeof e.method - 1);
    if (km && std::isfinite(*km)) {
        e.determined = 1;
        e.distanceKm = *km;
    }
    if (band && std::isfinite(band->low) && std::isfinite(band->high)) {
        e.banded = 1;
        e.bandLowKm = band->low;
        e.bandHighKm = band->high;
    }
}

WindowPhasors FaultWindowPhasors(const Recording& recording, int32_t segment, const uint8_t* boundChannels,
                                 const FaultSpan& fault) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || seg->Count <= 0) return WindowPhasors{};
    SegmentSeries series;
    for (int k = 0; k < 6; ++k) {
        series.x[k] = SegmentSamplesOf(recording, boundChannels[k], segment);
        if (!series.x[k]) return WindowPhasors{};
    }
    series.count = seg->Count;
    series.cycle = velkorn::comtrade::CycleOfSegment(recording, *seg);
    return FaultWindowPhasors(series, fault);
}

double SegmentFrequencyHz(const Recording& recording, int32_t segment) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    return seg ? velkorn::comtrade::CycleOfSegment(recording, *seg).frequencyHz
               : velkorn::signal::kNominalFrequency;
}

WindowPhasors FaultWindowPhasors(const SegmentSeries& series, const FaultSpan& fault) {
    WindowPhasors w;
    int32_t phase = 1;
    if (!FaultLoopOf(fault.faultType, w.loop, phase)) return w;
    if (series.count <= 0) return w;
    for (const float* x : series.x)
        if (!x) return w;
    const std::array<const float*, 6>& x = series.x;
    const velkorn::signal::LineCycle& cycle = series.cycle;
    velkorn::signal::PhasorEvaluator filter;
    const int32_t N = filter.UseCycle(cycle);
    if (N < 5) return w;
    const int32_t count = series.count, s = std::max(fault.start, 0);
    const int32_t last = std::min(fault.end, count - 1) - N;  // last window inside the fault
    // The latest cycle of positions ending two cycles after the start, not before half a cycle
    // after it: the onset's fast-decaying offset, which the differencing filter does not remove,
    // has died away by then.
    int32_t b = std::min(s + 2 * N, last + 1), a = std::max(s + N / 2, b - N);
    if (b <= a) {
        a = s + N / 4;
        b = std::min(a + N / 4, count - N);
    }
    if (b <= a) return w;
    const int32_t step = std::max(N / 8, 1);
    const bool superimposed = NeedsSuperimposed(w.loop);
    const double radians = cycle.radiansPerSample();
    EndSequences mean{};
    int32_t positions = 0;
    bool haveAllReferences = true;
    for (int32_t p = a; p < b; p += step) {
        // The pre-fault reference: the whole cycles before p whose window ends a cycle before the
        // start (a weak fault's start is found late), its phasor turned on by the fundamental's
        // angle over the samples between.
        const int32_t cycles = (p + 2 * N - s + N - 1) / N;
        const int32_t m = cycles * N;
        const bool haveReference = p - m >= 0;
        if (superimposed && !haveReference) return WindowPhasors{w.loop, {}};
        haveAllReferences = haveAllReferences && haveReference;
        const Complex turn = std::polar(1.0, m * radians);
        std::array<Complex, 3> v, i, dv, di;
        for (int k = 0; k < 3; ++k) {
            v[k] = PhasorAt(filter, x[k], count, p);
            i[k] = PhasorAt(filter, x[3 + k], count, p);
            if (haveReference) {
                dv[k] = v[k] - PhasorAt(filter, x[k], count, p - m) * turn;
                di[k] = i[k] - PhasorAt(filter, x[3 + k], count, p - m) * turn;
            }
        }
        // Each position's phasors turned back to the first position and averaged: the residue of
        // the offset and the noise, which turn otherwise, cancel over the cycle.
        const Complex back = std::polar(1.0, -(p - a) * radians);
        const auto vs = SequencesOf(v, phase), is = SequencesOf(i, phase);
        mean.v0 += vs[0] * back;
        mean.v1 += vs[1] * back;
        mean.v2 += vs[2] * back;
        mean.i0 += is[0] * back;
        mean.i1 += is[1] * back;
        mean.i2 += is[2] * back;
        if (haveReference) {
            mean.dv1 += SequencesOf(dv, phase)[1] * back;
            mean.di1 += SequencesOf(di, phase)[1] * back;
        }
        ++positions;
    }
    if (positions == 0) return w;
    const double n = positions;
    for (Complex* c : {&mean.v0, &mean.v1, &mean.v2, &mean.i0, &mean.i1, &mean.i2, &mean.dv1, &mean.di1})
        *c /= n;
    if (!haveAllReferences) mean.dv1 = mean.di1 = Complex{};
    w.at.push_back(mean);
    return w;
}

LineSequences LumpedLineOf(const LineModel& line, double lengthKm) {
    LineSequences l;
    l.positive.z = {line.SecR1, line.SecX1};
    l.zero.z = {line.SecR0, line.SecX0};
    l.lengthKm = lengthKm;
    return l;
}

LineSequences DistributedLineOf(const LineModel& line, const MonitoredUnit& unit, double lengthKm,
                                double frequencyHz) {
    LineSequences l = LumpedLineOf(line, lengthKm);
    // µF/km, primary; secondary siemens are primary siemens times the impedance ratio.
    const double w = 2.0 * kPiD * frequencyHz * 1e-6 * line.ImpedanceRatio;
    const double c0 = unit.c0 > 0.0f ? unit.c0 : 0.6 * unit.c1;
    l.positive.y = {0.0, w * unit.c1};
    l.zero.y = {0.0, w * c0};
    return l;
}

std::optional<double> WindowFaultPoint(const WindowPhasors& w, const LineSequences& line, Complex zr,
                                       bool nearestInPhase) {
    const double L = line.lengthKm;
    double sum = 0.0;
    size_t found = 0;
    for (const EndSequences& e : w.at) {
        const auto x = nearestInPhase ? NearestInPhasePoint(w.loop, line, e, zr, -0.1 * L, ScanEnd(line, zr))
                                      : SolveFaultPoint(w.loop, line, e, zr, -0.1 * L, ScanEnd(line, zr));
        if (x) {
            sum += *x;
            ++found;
        }
    }
    if (found == 0 || 2 * found < w.at.size()) return std::nullopt;
    return sum / static_cast<double>(found);
}

std::vector<double> WindowFaultPoints(const WindowPhasors& w, const LineSequences& line, Complex zr) {
    // Per branch of the solution (nearer and farther), its mean over the positions that give one.
    const double L = line.lengthKm;
    double sum[2] = {0.0, 0.0};
    size_t found[2] = {0, 0};
    for (const EndSequences& e : w.at) {
        const std::vector<FaultPoint> points = FaultPoints(w.loop, line, e, zr, -0.1 * L, ScanEnd(line, zr));
        if (points.empty()) continue;
        sum[0] += points.front().km;
        ++found[0];
        if (points.size() > 1) {
            sum[1] += points.back().km;
            ++found[1];
        }
    }
    std::vector<double> out;
    for (int b = 0; b < 2; ++b)
        if (found[b] > 0 && 2 * found[b] >= w.at.size())
            out.push_back(sum[b] / static_cast<double>(found[b]));
    return out;
}

Band Widened(std::optional<Band> band, double x) {
    return band ? Band{std::min(band->low, x), std::max(band->high, x)} : Band{x, x};
}

bool InBandRange(double ohm, double deg) {
    return ohm >= kBandSourceLowOhm && ohm <= kBandSourceHighOhm && deg >= kBandSourceLowDeg &&
           deg <= kBandSourceHighDeg;
}

std::optional<double> MinimaxPoint(std::optional<Band> band) {
    if (!band || !std::isfinite(band->low) || !std::isfinite(band->high)) return std::nullopt;
    return 0.5 * (band->low + band->high);
}

std::optional<Band> WindowBand(const WindowPhasors& w, const LineSequences& line, double impedanceRatio) {
    if (!(impedanceRatio > 0.0)) return std::nullopt;
    constexpr int kMagnitudes = 9, kAngles = 5;
    std::optional<Band> band;
    for (int m = 0; m < kMagnitudes; ++m) {
        const double ohm =
            kBandSourceLowOhm * std::pow(kBandSourceHighOhm / kBandSourceLowOhm, m / double(kMagnitudes - 1));
        for (int k = 0; k < kAngles; ++k) {
            const double deg =
                kBandSourceLowDeg + (kBandSourceHighDeg - kBandSourceLowDeg) * k / (kAngles - 1);
            const Complex zr = std::polar(ohm / impedanceRatio, deg * kPiD / 180.0);
            // Both solutions of the equation count: the local phasors cannot tell them apart.
            for (const double x : WindowFaultPoints(w, line, zr)) band = Widened(band, x);
        }
    }
    return band;
}

Complex LocalSourceImpedance(const WindowPhasors& w) {
    Complex sum{};
    size_t n = 0;
    for (const EndSequences& e : w.at) {
        const bool positive = w.loop == FaultLoop::kThreePhase;
        const Complex dv = positive ? e.dv1 : e.v2, di = positive ? e.di1 : e.i2;
        if (std::abs(di) > 0.0) {
            sum += -dv / di;
            ++n;
        }
    }
    return n ? sum / static_cast<double>(n) : Complex{};
}

WindowEstimates EstimateFromWindow(const WindowPhasors& w, const MonitoredUnit& unit, const LineModel& line,
                                   double lengthKm, double frequencyHz) {
    WindowEstimates out;
    const double L = lengthKm;
    const double ratio = line.ImpedanceRatio;
    const LineSequences lumped = LumpedLineOf(line, L);
    out.longLine = unit.c1 > 0.0f && L > kDistributedLineKm;
    const LineSequences distributed = DistributedLineOf(line, unit, L, frequencyHz);
    if (w.at.empty() || !(ratio > 0.0) || !std::isfinite(ratio)) return out;

    // The remote source at the line's angle: the configured magnitude, else the local source's.
    const double localOhm = std::abs(LocalSourceImpedance(w)) * ratio;
    const bool configured = std::isfinite(unit.remoteSourceOhm) && unit.remoteSourceOhm > 0.0f;
    const double ohm = configured ? double{unit.remoteSourceOhm}
                                  : std::clamp(std::isfinite(localOhm) ? localOhm : kBandSourceLowOhm,
                                               kBandSourceLowOhm, kBandSourceHighOhm);
    const double angle = std::arg(lumped.positive.z);
    const Complex zr = std::polar(ohm / ratio, angle);
    // Where that source lies in the band's range, the points where it puts the loop voltage
    // exactly in phase with the fault current belong to the band, which samples the range
    // only at its grid of sources.
    const bool inRange = InBandRange(ohm, angle * 180.0 / kPiD);
    const auto widen = [&](std::optional<Band> b, const LineSequences& model) {
        if (inRange)
            for (const double x : WindowFaultPoints(w, model, zr)) b = Widened(b, x);
        return b;
    };
    out.compensated = WindowFaultPoint(w, lumped, zr, true);
    out.band = widen(WindowBand(w, lumped, ratio), lumped);
    if (out.longLine) {
        out.distributed = WindowFaultPoint(w, distributed, zr, true);
        out.distributedBand = widen(WindowBand(w, distributed, ratio), distributed);
    }
    return out;
}

void AddWindowEstimates(VelkornLocationEstimates& out, const WindowEstimates& e) {
    AddEstimate(out, "compensated", e.compensated, e.band);
    AddEstimate(out, "minimax", MinimaxPoint(e.MethodBand()), e.MethodBand());
    if (e.longLine) AddEstimate(out, "distributed", e.distributed, e.distributedBand);
}

void EstimateLocations(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                       const LineModel& line, const uint8_t* boundChannels, bool ranA, bool ranB,
                       Findings& findings) {
    VelkornLocationEstimates& out = findings.Estimates;
    std::memset(&out, 0, sizeof out);
    const double L = line.LineLengthKm;
    if (!(L > 0.0) || findings.NotLocated) return;

    const FaultSpan fault{findings.DisturbanceStart, findings.FaultEnd, findings.FaultType};
    const WindowPhasors w =
        unit.noVoltageGroup ? WindowPhasors{} : FaultWindowPhasors(recording, segment, boundChannels, fault);
    const WindowEstimates e = EstimateFromWindow(w, unit, line, L, SegmentFrequencyHz(recording, segment));
    // The chosen methods' distances share the band of the line model that suits the line.
    const std::optional<Band> methodBand = e.MethodBand();
    const bool bothAB = ranA && ranB && findings.DistanceMethodA != 0.0f && findings.DistanceMethodB != 0.0f;
    if (ranA) AddEstimate(out, "A", findings.DistanceMethodA, methodBand);
    if (ranB) AddEstimate(out, "B", findings.DistanceMethodB, methodBand);
    if (bothAB)
        AddEstimate(out, "A+B", 0.5 * (double{findings.DistanceMethodA} + findings.DistanceMethodB),
                    methodBand);
    AddWindowEstimates(out, e);
}

void ReportLocationEstimates(const VelkornLocationEstimates& estimates, std::FILE* report) {
    if (!report || estimates.count <= 0) return;
    std::fputs(report_text::kEstimatesHeader, report);
    const int32_t n = std::min<int32_t>(estimates.count, VELKORN_ESTIMATE_CAPACITY);
    for (int32_t k = 0; k < n; ++k) {
        const VelkornLocationEstimate e = estimates.estimates[k];
        char method[sizeof e.method + 1] = {};
        std::memcpy(method, e.method, sizeof e.method);
        if (!e.determined)
            PrintC(report, report_text::kEstimateUndetermined, method);
        else if (e.banded)
            PrintC(report, report_text::kEstimateBandLine, method, e.distanceKm, e.bandLowKm, e.bandHighKm);
        else
            PrintC(report, report_text::kEstimateLine, method, e.distanceKm);
    }
}

}  // namespace velkorn::lineanalysis

static_assert(sizeof(VelkornLocationEstimate) == 56, "VelkornLocationEstimate is 56 bytes");
static_assert(offsetof(VelkornLocationEstimate, distanceKm) == 32, "VelkornLocationEstimate layout");
static_assert(sizeof(VelkornLocationEstimates) == VELKORN_LOCATION_ESTIMATES_SIZE,
              "VelkornLocationEstimates is 456 bytes");
