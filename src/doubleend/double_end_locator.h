// Double-ended fault location: the working object of one call.
//
// Both recordings of one line fault are analysed with the single-ended stages (the one stage
// runner, driver/stage_runner.h); the fault is then located from the two analysed ends by the
// functions of doubleend/double_end_location.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "analysis/fault_analyzer.h"
#include "doubleend/double_end_location.h"

class CDoubleEndLocator {
  public:
    CDoubleEndLocator() = default;
    virtual ~CDoubleEndLocator() = default;
    CDoubleEndLocator(const CDoubleEndLocator&) = delete;
    CDoubleEndLocator& operator=(const CDoubleEndLocator&) = delete;

    // Analyses both recordings, checks that they describe the same fault, locates it and
    // fills result (186 bytes) with the local summary carrying the double-ended distance.
    // result is cleared first and written only on success.
    // With estimates: also the two-ended estimate of the two analysed ends, whatever their
    // fault types (cleared first; count 0 when an end failed its analysis).
    int32_t Locate(const char* localCfgPath, const char* remoteCfgPath, void* result,
                   VelkornLocationEstimates* estimates = nullptr);

    // What follows the two analyses: the fault-type check of both summaries, the location and
    // the result record. result (when not null) is written only for a located fault and must
    // have been cleared.
    int32_t LocateAnalysedEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, void* result);

    // The location proper on two analysed contexts: loads the six bound channels of each fault
    // segment into that context's working sample buffers, takes the line data from the local
    // end, chooses the method by the rates of the two fault segments, writes the .ddt file and
    // yields the distance in km from the local end. located is true only when a distance was
    // computed (and the file written); a status of 0 with located false means nothing could be
    // located and nothing was written.
    int32_t LocateFromEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm, bool& located);

    // Obtains the thirty-three working series of n values at once; false (with none kept) when any
    // one cannot be obtained.
    bool AllocateWork(size_t n) { return Work.Allocate(n); }
    void ReleaseWork() { Work.Release(); }
    size_t WorkLength() const { return Work.Length(); }

    // Line data, taken from the local end.
    float LineLengthKm = 0.0f;
    float ResistancePerKm = 0.0f;  // secondary ohms
    float ReactancePerKm = 0.0f;   // secondary ohms

    // Working series.
    velkorn::doubleend::WorkSeries Work;

  private:
    using AnalysedEnd = velkorn::doubleend::AnalysedEnd;
    int32_t LocateEqualRates(const AnalysedEnd& local, const AnalysedEnd& remote, float& distanceKm,
                             bool& located);
    int32_t LocateDifferentRates(const AnalysedEnd& local, const AnalysedEnd& remote, float& distanceKm,
                                 bool& located);
    velkorn::doubleend::LineData Line() const { return {LineLengthKm, ResistancePerKm, ReactancePerKm}; }

    std::unique_ptr<CFaultAnalyzer> local_;
    std::unique_ptr<CFaultAnalyzer> remote_;
};

namespace velkorn::doubleend {

// The single-ended stages of one end (the stage runner's double-ended variant) on a fresh
// context that keeps its defaults: only its input path is set. Returns the failing stage's
// status or 0.
int32_t AnalyseOneEnd(CFaultAnalyzer& analyzer, const char* cfgPath);

// What the location reads of an analysed context.
AnalysedEnd EndOf(const CFaultAnalyzer& context);

// Loads the six bound channels of a segment of the recording into the working sample buffers.
void LoadSegmentChannels(const Recording& recording, int32_t segment, SegmentWork& work);

}  // namespace velkorn::doubleend
