// Double-ended fault location: the working object of one call.
//
// Both recordings of one line fault are analysed with the single-ended stages; the fault is then
// located by matching, along the line, the magnitude of the negative-sequence voltage at the
// candidate fault point as computed from each end:
//     VA(x) = U2A - x Z I2A,   VB(x) = U2B - (L - x) Z I2B,   minimise | |VA| - |VB| |.
// At the true fault point both give the same negative-sequence voltage, whatever the fault
// resistance and the infeed of either source, since neither enters the negative-sequence network
// between the two buses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/fault_analyzer.h"

// Phasor series of one end during the fault: the three phase voltages and currents and their
// negative-sequence components.
struct EndSeries {
    std::array<std::vector<float>, 3> VoltageRe, VoltageIm;
    std::array<std::vector<float>, 3> CurrentRe, CurrentIm;
    std::vector<float> U2Re, U2Im, I2Re, I2Im;
};

class CDoubleEndLocator {
  public:
    CDoubleEndLocator() = default;
    virtual ~CDoubleEndLocator() = default;
    CDoubleEndLocator(const CDoubleEndLocator&) = delete;
    CDoubleEndLocator& operator=(const CDoubleEndLocator&) = delete;

    // Analyses both recordings, checks that they describe the same fault, locates it and
    // fills result (186 bytes) with the local summary carrying the double-ended distance.
    // result is cleared first and written only on success.
    int32_t Locate(const char* localCfgPath, const char* remoteCfgPath, void* result);

    // What follows the two analyses: the fault-type check, the location and the result record.
    // result (when not null) is written only for a located fault and must have been cleared.
    int32_t LocateAnalysedEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, void* result);

    // The location proper on two analysed contexts: chooses the method by the rates of the two
    // fault segments, writes the .ddt file and yields the distance in km from the local end.
    // located is true only when a distance was computed (and the file written); a status of 0
    // with located false means nothing could be located and nothing was written.
    int32_t LocateFromEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm, bool& located);

    // Obtains the forty working series of n values at once; false (with none kept) when any
    // one cannot be obtained.
    bool AllocateWork(size_t n);
    void ReleaseWork();
    size_t WorkLength() const { return workLength_; }

    // Line data, taken from the local end.
    float LineLengthKm = 0.0f;
    float ResistancePerKm = 0.0f;  // secondary ohms
    float ReactancePerKm = 0.0f;   // secondary ohms

    // Working series.
    EndSeries Local, Remote;
    std::vector<float> PreFaultUaRe, PreFaultUaIm, PreFaultIaRe, PreFaultIaIm;
    std::vector<float> FarEndRe, FarEndIm, FarEndAngle;
    std::vector<float> InstantDistance;

  private:
    int32_t LocateEqualRates(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm, bool& located);
    int32_t LocateDifferentRates(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm,
                                 bool& located);
    template <typename Visit>
    void ForEachSeries(Visit visit);

    size_t workLength_ = 0;
    std::unique_ptr<CFaultAnalyzer> local_;
    std::unique_ptr<CFaultAnalyzer> remote_;
};

// The analysis stages of one end: configuration, data, recorder configuration, units, a new
// report and the driver over all units; the report is closed afterwards. No progress, no brief
// report. Returns the failing stage's status or 0.
int32_t AnalyseOneEnd(CFaultAnalyzer& analyzer, const char* cfgPath);

namespace doubleend {

// Longest line the location accepts (km): beyond it the line data cannot describe a real line,
// and the scan (ten candidates per km and instant) would not end in useful time.
constexpr float kLongestLineKm = 10000.0f;

// Largest sample count of any segment of a recording (0 without segments).
int64_t LargestSegment(const CFaultAnalyzer& context);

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

// Remote fault start of the equal-rate method, moved by the offset between the first zero
// crossing of the far-end voltage angle (degrees, local pre-fault) and that of the remote
// phase-A samples, when both lie strictly inside the first half cycle and cross in the same
// sense; never before sample 0.
int32_t AlignRemoteStart(const float* farEndAngle, int32_t angleCount, const float* remoteUa,
                         int32_t remoteCount, int32_t spc, int32_t remoteStart);

// Fills one end's phasor and negative-sequence series from the six working sample buffers of a
// context (bound voltages in slots 0-2, currents in slots 4-6), windows starting at
// startSample, at the given rate, over the samples of the segment up to sampleCount. Returns the
// number of full one-cycle windows (the defined positions); nothing beyond the buffers or the
// series is read or written.
int32_t FillEndSeries(const CFaultAnalyzer& context, int32_t startSample, int32_t rate, int32_t sampleCount,
                      EndSeries& series);

// Loads the six bound channels of a segment into the context's working sample buffers.
void LoadSegmentChannels(CFaultAnalyzer& context, int32_t segment);

}  // namespace doubleend
