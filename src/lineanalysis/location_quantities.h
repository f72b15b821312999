// The quantities both location methods form from a fault segment: the checked segment view,
// phasor series (from the line analysis's current phasors or filtered here), symmetrical
// components, superimposed (fault-component) series and the fault loop samples.
#pragma once

#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "lineanalysis/location_window.h"
#include "platform/numeric_cast.h"

namespace velkorn::lineanalysis {

using Complex = std::complex<double>;

// A double stored in an f32 series: values beyond the f32 range become infinities.
using ::ToSingle;

// One quantity's phasor series: f32 real and imaginary parts per phasor position.
struct PhasorSeries {
    std::vector<float> re, im;
    explicit PhasorSeries(size_t n = 0) : re(n, 0.0f), im(n, 0.0f) {}
    Complex at(int32_t i) const { return {re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]}; }
    void set(int32_t i, Complex v) {
        re[static_cast<size_t>(i)] = ToSingle(v.real());
        im[static_cast<size_t>(i)] = ToSingle(v.imag());
    }
};

// The fault segment as the location methods see it. Phasor positions 0 .. positions-1 are
// defined (positions = count - N); distances are computed from max(s, 0) to positions - 1.
struct LocationSegment {
    SampleSegment source{};  // the recording's segment (its rate sets the phasor filter)
    int32_t rate = 0;
    int32_t count = 0;      // samples in the segment
    int32_t N = 0;          // samples per cycle, rate / 50
    int32_t s = 0;          // fault start (DisturbanceStart)
    int32_t e = 0;          // fault end (FaultEnd)
    int32_t positions = 0;  // defined phasor positions
    int32_t firstComputed() const { return s > 0 ? s : 0; }
};

// Checks the fault's segment and the arrays the line analysis prepared in work (signal samples
// of Ua..Uc and Ia..I0sum over the whole segment, current phasors over every defined position).
// False, with nothing set, when any is missing.
bool PrepareLocationSegment(const SegmentWork& work, const FaultWindow& fault, LocationSegment& seg);

// The line analysis's phasor series of a signal slot (the current slots).
PhasorSeries SlotPhasors(const SegmentWork& work, const LocationSegment& seg, int32_t slot);

// The phasor series of samples covering the whole segment, by the segment's phasor filter.
PhasorSeries FilteredPhasors(const LocationSegment& seg, const std::vector<float>& samples);

// Positive- or negative-sequence component of the three phase currents' phasors of work,
// referred to referencePhase (1 A, 2 B, 3 C).
PhasorSeries CurrentSequence(const SegmentWork& work, const LocationSegment& seg, bool positive,
                             int32_t referencePhase);

// Samples per power-system cycle for superimposed quantities: rate / line frequency. A
// configuration without a usable line frequency (0, negative, or above the rate) falls back to
// samplesPerCycle, the nominal cycle of the phasor filter.
int32_t SuperimposedCycleLength(int32_t rate, int32_t lineFrequency, int32_t samplesPerCycle);

// Fault component of a phasor series: x[i] - x[i mod period], the phasor at the same point of
// the segment's first cycle (positions of one cycle apart share their reference angle).
PhasorSeries Superimposed(const PhasorSeries& x, const LocationSegment& seg, int32_t period);

// Samples of slot first minus slot second of work over the whole segment (a phase-to-phase loop).
std::vector<float> LoopSamples(const SegmentWork& work, const LocationSegment& seg, int32_t first,
                               int32_t second);

// The peak magnitudes of the fault loop's voltage and current (FaultVoltage, FaultCurrent).
struct FaultValues {
    double voltage = 0.0;
    double current = 0.0;
};

// The peak magnitudes of u and i half a cycle after the fault start (at the last defined position
// when that lies beyond it); zeros without defined positions.
FaultValues MeasureFaultValues(const LocationSegment& seg, const PhasorSeries& u, const PhasorSeries& i);

// The mean of the distance series over the chosen window (ChooseWindow: may write the caller's
// window back to options).
float MeanDistance(CallOptions& options, const LocationSegment& seg, const std::vector<float>& d,
                   PositionWindow automatic);

// A distance series of seg.positions entries, not yet computed anywhere (NaN).
std::vector<float> EmptyDistanceSeries(const LocationSegment& seg);

}  // namespace velkorn::lineanalysis
