// Choice of the location method by the sampling rates of the two fault segments.
#include <algorithm>

#include "doubleend/double_end_locator.h"

namespace velkorn::doubleend {

int64_t LargestSegment(const Recording& recording) {
    int64_t largest = 0;
    if (!recording.Segments) return 0;
    for (int32_t s = 0; s < recording.SegmentCount; ++s)
        largest = std::max<int64_t>(largest, recording.Segments[s].Count);
    return largest;
}

bool HasFaultSegment(const Recording& recording, const Findings& findings) {
    return recording.Segments && findings.FaultSegment >= 0 && findings.FaultSegment < recording.SegmentCount;
}

AnalysedEnd EndOf(const CFaultAnalyzer& a) {
    return AnalysedEnd{a.recording, a.findings, a.paths, a.results.Records.Summary, a.work, a.line};
}

}  // namespace velkorn::doubleend

namespace {

// Releases the working series on every way out of the location.
class WorkRelease {
  public:
    explicit WorkRelease(CDoubleEndLocator& locator) : locator_(locator) {}
    ~WorkRelease() { locator_.ReleaseWork(); }
    WorkRelease(const WorkRelease&) = delete;
    WorkRelease& operator=(const WorkRelease&) = delete;

  private:
    CDoubleEndLocator& locator_;
};

}  // namespace

int32_t CDoubleEndLocator::LocateFromEnds(CFaultAnalyzer& local, CFaultAnalyzer& remote, float& distanceKm,
                                          bool& located) {
    using namespace velkorn::doubleend;
    distanceKm = 0.0f;
    located = false;
    WorkRelease release(*this);

    // A recording whose fault type was not found in a sampling segment (no fault segment kept)
    // has no common fault duration with the other end. Nor has a unit with two instrumented
    // phases: its negative-sequence current cannot be formed, and its analysis keeps no first
    // fault start and end.
    if (!HasFaultSegment(local.recording, local.findings) ||
        !HasFaultSegment(remote.recording, remote.findings))
        return VELKORN_E_NO_OVERLAP;
    if (local.findings.TwoPhaseUnitAnalysed || remote.findings.TwoPhaseUnitAnalysed)
        return VELKORN_E_NO_OVERLAP;

    LineLengthKm = local.line.LineLength;
    ResistancePerKm = local.line.SecR1;
    ReactancePerKm = local.line.SecX1;

    // Both methods read the fault segment's samples of each end.
    LoadSegmentChannels(local.recording, local.findings.FaultSegment, local.work);
    LoadSegmentChannels(remote.recording, remote.findings.FaultSegment, remote.work);
    const AnalysedEnd localEnd = EndOf(local);
    const AnalysedEnd remoteEnd = EndOf(remote);

    if (local.recording.Segments[local.findings.FaultSegment].Rate ==
        remote.recording.Segments[remote.findings.FaultSegment].Rate) {
        return LocateEqualRates(localEnd, remoteEnd, distanceKm, located);
    }
    return LocateDifferentRates(localEnd, remoteEnd, distanceKm, located);
}

int32_t CDoubleEndLocator::LocateEqualRates(const AnalysedEnd& local, const AnalysedEnd& remote,
                                            float& distanceKm, bool& located) {
    const velkorn::doubleend::Location result =
        velkorn::doubleend::LocateEqualRates(local, remote, Line(), Work);
    distanceKm = result.distanceKm;
    located = result.located;
    return result.status;
}

int32_t CDoubleEndLocator::LocateDifferentRates(const AnalysedEnd& local, const AnalysedEnd& remote,
                                                float& distanceKm, bool& located) {
    const velkorn::doubleend::Location result =
        velkorn::doubleend::LocateDifferentRates(local, remote, Line(), Work);
    distanceKm = result.distanceKm;
    located = result.located;
    return result.status;
}
