// Location estimates beside the reported distance of the first fault: the chosen methods' own
// distances, the source-compensated solution of the fault loop (and its distributed-parameter
// form on long lines with a known capacitance), each single-ended distance with the band of
// distances that the local phasors allow for any remote source of a stated range.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "comtrade/recording.h"
#include "config/unit_model.h"
#include "lineanalysis/fault_point_equation.h"
#include "signal/line_cycle.h"

namespace velkorn::lineanalysis {

// The remote sources the band allows: positive-sequence impedance 1 to 200 primary ohms at 45
// to 88 degrees (the negative sequence alike). The compensated estimate's remote source, when
// the configuration gives no magnitude, is as large as the local one (measured), kept in this
// range.
constexpr double kBandSourceLowOhm = 1.0, kBandSourceHighOhm = 200.0;
constexpr double kBandSourceLowDeg = 45.0, kBandSourceHighDeg = 88.0;
// Lines longer than this with a known capacitance C1 are also located on the distributed line.
constexpr double kDistributedLineKm = 150.0;

// The phasors of the fault's window at one end: the end's sequence components referred to the
// loop's phase, with the superimposed positive sequence (none when the recording holds no whole
// cycle before the fault), one entry per window (the positions' phasors averaged).
struct WindowPhasors {
    FaultLoop loop = FaultLoop::kThreePhase;
    std::vector<EndSequences> at;
};

// The phasors of the fault (its start, end and type) in the segment from the
// recording's samples of the channels bound to the line (bus voltages A, B, C, phase currents
// A, B, C), through the line analysis's one-cycle differencing filter, at positions spread over
// the latest cycle that ends two cycles after the fault start and begins no earlier than half a
// cycle after it (fewer for a short fault), each turned back to the first position and
// averaged. Empty for a fault type without a loop, a segment without samples or a fault without
// a whole cycle before it when the loop needs the superimposed positive sequence.
struct FaultSpan {
    int32_t start = 0;      // the fault start in the segment (DisturbanceStart)
    int32_t end = 0;        // its end (FaultEnd)
    int32_t faultType = 0;  // the faulted-phase code
};
WindowPhasors FaultWindowPhasors(const Recording& recording, int32_t segment, const uint8_t* boundChannels,
                                 const FaultSpan& fault);

// The same from given sample series of one segment: bus voltages A, B, C and phase currents A, B,
// C (each `count` samples, none null) in the segment's cycle; for a unit whose phase currents are
// not all recorded, a current formed from the recorded ones.
struct SegmentSeries {
    std::array<const float*, 6> x{};
    int32_t count = 0;
    velkorn::signal::LineCycle cycle;
};
WindowPhasors FaultWindowPhasors(const SegmentSeries& series, const FaultSpan& fault);

// The line frequency of a segment's cycle (the nominal one for a segment the recording lacks).
double SegmentFrequencyHz(const Recording& recording, int32_t segment);

// The line's sequences in secondary ohms per km: lumped, or with the shunt admittances of C1 and
// C0 (0.6 C1 when C0 is not given) at the line frequency.
LineSequences LumpedLineOf(const LineModel& line, double lengthKm);
LineSequences DistributedLineOf(const LineModel& line, const MonitoredUnit& unit, double lengthKm,
                                double frequencyHz);

// The mean over the window's entries of the fault point for the remote source zr (secondary
// ohms), SolveFaultPoint's, or NearestInPhasePoint's when nearestInPhase; none when fewer than
// half the entries give one.
std::optional<double> WindowFaultPoint(const WindowPhasors& w, const LineSequences& line, Complex zr,
                                       bool nearestInPhase);

// Both branches of the window's fault points for the remote source zr (the nearer and the
// farther solution, each the mean over the entries that give it, when at least half do).
std::vector<double> WindowFaultPoints(const WindowPhasors& w, const LineSequences& line, Complex zr);

// The range of the window's fault points (WindowFaultPoints, both branches) for the band's remote
// sources: 9 magnitudes spaced evenly in ratio by 5 angles spaced evenly; none when none gives a
// point.
struct Band {
    double low = 0.0, high = 0.0;
};
// The band widened to hold the point x (a remote source of the band's range gives it).
Band Widened(std::optional<Band> band, double x);
// Whether a remote source of this magnitude (primary ohms) and angle (degrees) lies in the band's
// range.
bool InBandRange(double ohm, double deg);
// The minimax distance: the middle of the band, the distance whose largest error over every
// remote source of the band's range is the least (half the band's width).
std::optional<double> MinimaxPoint(std::optional<Band> band);
std::optional<Band> WindowBand(const WindowPhasors& w, const LineSequences& line, double impedanceRatio);

// The local source impedance measured from the superimposed quantities, -dV/dI (the negative
// sequence for unbalanced loops, the superimposed positive sequence for the three-phase loop),
// averaged over the window; secondary ohms.
Complex LocalSourceImpedance(const WindowPhasors& w);

// What the window's phasors give whichever method located the fault: the compensated solution
// and the band on the lumped line and, on a line longer than kDistributedLineKm with a known C1,
// both on the distributed line; nothing but `longLine` for an empty window or an unusable ratio.
struct WindowEstimates {
    bool longLine = false;
    std::optional<double> compensated, distributed;
    std::optional<Band> band, distributedBand;
    // The band a method's own distance shares: of the line model that suits the line.
    std::optional<Band> MethodBand() const { return longLine ? distributedBand : band; }
};
WindowEstimates EstimateFromWindow(const WindowPhasors& w, const MonitoredUnit& unit, const LineModel& line,
                                   double lengthKm, double frequencyHz);

// Adds the window's estimates after the methods' own: compensated, minimax, and on long lines
// distributed.
void AddWindowEstimates(VelkornLocationEstimates& out, const WindowEstimates& e);

// Fills findings.Estimates for the first fault once the chosen methods have located it:
// A, B and A+B as they ran (options), the compensated estimate, the minimax one, on long lines
// the distributed one, each single-ended distance with its band.
void EstimateLocations(const Recording& recording, int32_t segment, const MonitoredUnit& unit,
                       const LineModel& line, const uint8_t* boundChannels, bool ranA, bool ranB,
                       Findings& findings);

// Adds an estimate (method, distance and band where known) to the record while it has room.
void AddEstimate(VelkornLocationEstimates& out, const char* method, std::optional<double> km,
                 std::optional<Band> band);

// The report section of the estimates (the option's added lines).
void ReportLocationEstimates(const VelkornLocationEstimates& estimates, std::FILE* report);

}  // namespace velkorn::lineanalysis
