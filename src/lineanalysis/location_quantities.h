// The quantities both location methods form from a fault segment: the checked segment view,
// phasor series (from the line analysis's current phasors or filtered here), symmetrical
// components, superimposed (fault-component) series and the fault loop samples.
#pragma once

#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "lineanalysis/location_window.h"
#include "platform/numeric_cast.h"

class CFaultAnalyzer;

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
    int32_t segment = 0;
    int32_t rate = 0;
    int32_t count = 0;      // samples in the segment
    int32_t N = 0;          // samples per cycle, rate / 50
    int32_t s = 0;          // fault start (DisturbanceStart)
    int32_t e = 0;          // fault end (FaultEnd)
    int32_t positions = 0;  // defined phasor positions
    int32_t firstComputed() const { return s > 0 ? s : 0; }
};

// Checks the segment and the arrays the line analysis prepared (signal samples of Ua..Uc and
// Ia..I0sum over the whole segment, current phasors over every defined position). False, with
// nothing changed, when any is missing.
bool PrepareLocationSegment(CFaultAnalyzer& a, int32_t segment, LocationSegment& seg);

// The line analysis's phasor series of a signal slot (the current slots).
PhasorSeries SlotPhasors(const CFaultAnalyzer& a, const LocationSegment& seg, int32_t slot);

// The phasor series of samples covering the whole segment, by the context's phasor filter.
PhasorSeries FilteredPhasors(CFaultAnalyzer& a, const LocationSegment& seg,
                             const std::vector<float>& samples);

// Positive- or negative-sequence component of the three phase currents, referred to
// referencePhase (1 A, 2 B, 3 C).
PhasorSeries CurrentSequence(const CFaultAnalyzer& a, const LocationSegment& seg, bool positive,
                             int32_t referencePhase);

// Samples per power-system cycle for superimposed quantities: rate / line frequency. A
// configuration without a usable line frequency (0, negative, or above the rate) falls back to
// samplesPerCycle, the nominal cycle of the phasor filter.
int32_t SuperimposedCycleLength(int32_t rate, int32_t lineFrequency, int32_t samplesPerCycle);

// Fault component of a phasor series: x[i] - x[i mod period], the phasor at the same point of
// the segment's first cycle (positions of one cycle apart share their reference angle).
PhasorSeries Superimposed(const PhasorSeries& x, const LocationSegment& seg, int32_t period);

// Samples of slot first minus slot second over the whole segment (a phase-to-phase loop).
std::vector<float> LoopSamples(const CFaultAnalyzer& a, const LocationSegment& seg, int32_t first,
                               int32_t second);

// Sets FaultVoltage and FaultCurrent to the peak magnitudes of u and i half a cycle after the
// fault start (at the last defined position when that lies beyond it).
void StoreFaultValues(CFaultAnalyzer& a, const LocationSegment& seg, const PhasorSeries& u,
                      const PhasorSeries& i);

// Averages the distance series over the chosen window into FaultDistance.
void StoreMeanDistance(CFaultAnalyzer& a, const LocationSegment& seg, const std::vector<float>& d,
                       PositionWindow automatic);

// A distance series of seg.positions entries, not yet computed anywhere (NaN).
std::vector<float> EmptyDistanceSeries(const LocationSegment& seg);

}  // namespace velkorn::lineanalysis
