// Double-ended fault location as functions of what it reads of the two analysed ends.
//
// The fault is located by matching, along the line, the magnitude of a sequence voltage at the
// candidate fault point as computed from each end:
//     VA(x) = UA - x Z IA,   VB(x) = UB - (L - x) Z IB,   minimise | |VA| - |VB| |.
// An unbalanced fault is located on its negative-sequence voltages and currents: at the true
// fault point both ends give the same negative-sequence voltage, whatever the fault resistance
// and the infeed of either source, since neither enters the negative-sequence network between the
// two buses. A balanced fault has no negative sequence; it is located on the superimposed
// positive-sequence quantities (fault minus pre-fault), whose network between the buses is as
// passive as the negative-sequence one, the load flow having been taken out.
//
// Each end is read from its own detected fault start: both recorders see the same inception, and
// the magnitudes compared need no common phase reference, so an unsynchronised remote recorder
// needs no alignment. The remote end's voltages and currents are referred to the local end's
// secondary base (its VT and CT ratios), since the line data are the local end's secondary ohms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "interface/result_records.h"

namespace velkorn::doubleend {

// Longest line the location accepts (km): beyond it the line data cannot describe a real line,
// and the scan (ten candidates per km and instant) would not end in useful time.
constexpr float kLongestLineKm = 10000.0f;

// The sequence quantities a fault is located on.
enum class LocationQuantity {
    NegativeSequence,      // unbalanced faults
    PositiveSuperimposed,  // balanced faults: positive sequence, fault minus pre-fault
};

// The quantity of a fault by its phases (A = 8, B = 4, C = 2, N = 1): all three phases make a
// balanced fault.
LocationQuantity QuantityOfFault(int32_t phases);

// Phasor series of one end during the fault: the three phase voltages and currents, and the
// sequence voltage and current the location compares (U, I).
struct EndSeries {
    std::array<std::vector<float>, 3> VoltageRe, VoltageIm;
    std::array<std::vector<float>, 3> CurrentRe, CurrentIm;
    std::vector<float> URe, UIm, IRe, IIm;
};

// The thirty-three working series of one location, each of the working length, obtained
// together and released together.
struct WorkSeries {
    EndSeries Local, Remote;
    std::vector<float> InstantDistance;

    // All thirty-three of n values; false (with none kept) when any one cannot be obtained.
    bool Allocate(size_t n);
    void Release();
    size_t Length() const { return length_; }

  private:
    template <typename Visit>
    void ForEach(Visit visit);
    size_t length_ = 0;
};

// What the location reads of one analysed end: the segments, station name and trigger time of
// its recording; the fault segment, first fault and single-ended distance of its findings; its
// input path; its summary record (the local end's line name); its working sample buffers,
// holding the six bound channels of the fault segment (bus voltages in slots Ua..Uc, phase
// currents in Ia..Ic); and the line model of its faulted unit (its transformer ratios).
struct AnalysedEnd {
    const Recording& recording;
    const Findings& findings;
    const CompanionPaths& paths;
    const FaultSummary& summary;
    const SegmentWork& work;
    const LineModel& line;
};

// The line data of the location, taken from the local end: length and per-km positive-sequence
// resistance and reactance in secondary ohms.
struct LineData {
    float lengthKm = 0.0f;
    float resistancePerKm = 0.0f;
    float reactancePerKm = 0.0f;
};

// What a location method yields: its status, and the distance in km from the local end when
// located (the .ddt file is then written). A status of 0 with located false means nothing
// could be located and nothing was written.
struct Location {
    int32_t status = 0;
    bool located = false;
    float distanceKm = 0.0f;
};

// Whether the end's analysis kept a fault segment that lies in its recording.
bool HasFaultSegment(const Recording& recording, const Findings& findings);

// The equal-rate method (method S): the first faults of both ends, each from its own fault
// start, the mean over the common fault duration.
Location LocateEqualRates(const AnalysedEnd& local, const AnalysedEnd& remote, const LineData& line,
                          WorkSeries& work);

// The different-rate method (method D): both ends' first faults compared at the instants of a
// common time grid, the candidates restricted by the single-ended distances.
Location LocateDifferentRates(const AnalysedEnd& local, const AnalysedEnd& remote, const LineData& line,
                              WorkSeries& work);

// Largest sample count of any segment of a recording (0 without segments).
int64_t LargestSegment(const Recording& recording);

// Allowed zone of the candidate positions of one instant.
struct CandidateZone {
    double lowest = -1.0e300;
    double highest = 1.0e300;
};

// Candidate positions are stored in double (equal rates) or single precision (different rates)
// between steps of 0.1 km.
enum class CandidateStep { Double, Single };

// Scans x = 0, 0.1, ... up to L for the position where the negative-sequence voltage computed
// from both ends has the same magnitude; the first of equal minima wins. Returns 0 when no
// candidate inside the zone gives an error below 1e8.
float ScanPosition(float u2aRe, float u2aIm, float i2aRe, float i2aIm, float u2bRe, float u2bIm, float i2bRe,
                   float i2bIm, float lineLengthKm, float resistancePerKm, float reactancePerKm,
                   const CandidateZone& zone, CandidateStep step);

// The zone of the different-rate method from the single-ended distances of both ends: near the
// local end, near the remote end, or the whole line.
CandidateZone DifferentRateZone(float localDistanceKm, float remoteDistanceKm, float lineLengthKm);

// Common sampling grid of two rates: d the largest integer below the smaller rate dividing both,
// M = rA rB / d, and the grid steps fA = M / rA, fB = M / rB.
struct CommonGrid {
    int64_t divisor = 0;
    int64_t rate = 0;
    int64_t localStep = 0;
    int64_t remoteStep = 0;
};
// False when a rate is not positive.
bool FindCommonGrid(int32_t localRate, int32_t remoteRate, CommonGrid& grid);

// Mean window of the equal-rate method over N instants at spc samples per cycle: first and last
// index (inclusive).
void EqualRateMeanWindow(int32_t instants, int32_t samplesPerCycle, int32_t& first, int32_t& last);

// Fills one end's phasor series and the sequence series of the location quantity from its
// working sample buffers (bound voltages in slots Ua..Uc, currents in Ia..Ic), windows starting at
// startSample, the end's detected fault start, in the segment's cycle, over the samples of the
// segment up to sampleCount. The superimposed quantity takes its pre-fault phasors from the
// cycle that ends half a cycle before the fault start (the start is confirmed a few samples after
// the inception); without that cycle nothing is filled. Returns the number of full one-cycle
// windows (the defined positions), 0 when none; nothing beyond the buffers or the series is read
// or written.
int32_t FillEndSeries(const SegmentWork& work, int32_t startSample, const velkorn::signal::LineCycle& cycle,
                      int32_t sampleCount, LocationQuantity quantity, EndSeries& series);

// Scales of the remote end's sequence voltages and currents to the local end's secondary base:
// the remote ratio over the local one, 1 where either ratio is not positive.
struct BaseReferral {
    float voltage = 1.0f;
    float current = 1.0f;
};
BaseReferral ReferralToLocalBase(const LineModel& local, const LineModel& remote);

// Multiplies the sequence series of an end at positions 0 .. positions-1 by the referral.
void ReferToLocalBase(const BaseReferral& referral, int32_t positions, EndSeries& series);

}  // namespace velkorn::doubleend
