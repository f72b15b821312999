// Choice of the location method by the sampling rates of the two fault segments.
#include <algorithm>

#include "doubleend/double_end_locator.h"

namespace doubleend {

int64_t LargestSegment(const CFaultAnalyzer& a) {
    int64_t largest = 0;
    if (!a.recording.Segments) return 0;
    for (int32_t s = 0; s < a.recording.SegmentCount; ++s)
        largest = std::max<int64_t>(largest, a.recording.Segments[s].Count);
    return largest;
}

}  // namespace doubleend

namespace {

bool HasFaultSegment(const CFaultAnalyzer& a) {
    return a.recording.Segments && a.findings.FaultSegment >= 0 &&
           a.findings.FaultSegment < a.recording.SegmentCount;
}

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
    distanceKm = 0.0f;
    located = false;
    WorkRelease release(*this);

    // A recording whose fault type was not found in a sampling segment (no fault segment kept)
    // has no common fault duration with the other end. Nor has a unit with two instrumented
    // phases: its negative-sequence current cannot be formed, and its analysis keeps no first
    // fault start and end.
    if (!HasFaultSegment(local) || !HasFaultSegment(remote)) return VELKORN_E_NO_OVERLAP;
    if (local.findings.TwoPhaseUnitAnalysed || remote.findings.TwoPhaseUnitAnalysed)
        return VELKORN_E_NO_OVERLAP;

    LineLengthKm = local.line.LineLength;
    ResistancePerKm = local.line.SecR1;
    ReactancePerKm = local.line.SecX1;

    if (local.recording.Segments[local.findings.FaultSegment].Rate ==
        remote.recording.Segments[remote.findings.FaultSegment].Rate) {
        return LocateEqualRates(local, remote, distanceKm, located);
    }
    return LocateDifferentRates(local, remote, distanceKm, located);
}
