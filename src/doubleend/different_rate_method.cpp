// Double-ended location when the two fault segments are sampled at different rates.
//
// Both ends' phasor series are taken from the segment that holds their first fault, from that
// fault's start, and compared at the instants of a common time grid that fall on a sample of each
// recording; the single-ended distances, when one of them puts the fault next to a station,
// restrict the candidates to that end of the line.
#include <algorithm>
#include <numeric>

#include "comtrade/line_cycle.h"
#include "doubleend/ddt_file.h"
#include "doubleend/double_end_location.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/phasor_filter.h"

namespace velkorn::doubleend {

Location LocateDifferentRates(const AnalysedEnd& local, const AnalysedEnd& remote, const LineData& line,
                              WorkSeries& work) {
    const SampleSegment segA = local.recording.Segments[local.findings.FaultSegment];
    const SampleSegment segB = remote.recording.Segments[remote.findings.FaultSegment];
    // The first fault of each end: what its analysis of later segments or faults left in the
    // working values belongs to another stretch of the recording.
    const int64_t sA = local.findings.FirstFaultStart;
    const int64_t eA = local.findings.FirstFaultEnd;
    const int64_t sB = remote.findings.FirstFaultStart;
    const int64_t eB = remote.findings.FirstFaultEnd;
    const velkorn::signal::LineCycle cycleA = velkorn::comtrade::CycleOfSegment(local.recording, segA);
    const velkorn::signal::LineCycle cycleB = velkorn::comtrade::CycleOfSegment(remote.recording, segB);
    const int32_t spcA = cycleA.samples;
    const int32_t spcB = cycleB.samples;
    const float length = line.lengthKm;

    CommonGrid grid;
    if (!FindCommonGrid(segA.Rate, segB.Rate, grid)) return Location{VELKORN_E_NO_SAMPLES};
    const int64_t fA = grid.localStep;
    const int64_t fB = grid.remoteStep;
    const int64_t gridEnd = std::min(fA * (eA - sA), fB * (eB - sB));

    // Working length on the common grid; the series themselves are only ever read at sample
    // positions of the two fault segments, so they hold no more than the longest segment.
    int64_t n = 0;
    for (int32_t s = 0; local.recording.Segments && s < local.recording.SegmentCount; ++s)
        n = std::max(n, local.recording.Segments[s].Count * fA);
    for (int32_t s = 0; remote.recording.Segments && s < remote.recording.SegmentCount; ++s)
        n = std::max(n, remote.recording.Segments[s].Count * fB);
    if (n <= 0) return Location{VELKORN_E_NO_SAMPLES};
    if (!(length > 0.0f) || !(length <= kLongestLineKm)) return Location{VELKORN_E_NO_OVERLAP};
    const int64_t seriesLength = std::max<int64_t>(
        std::min(n, std::max(LargestSegment(local.recording), LargestSegment(remote.recording))), 1);
    if (!work.Allocate(static_cast<size_t>(seriesLength))) return Location{VELKORN_E_MEMORY};

    // Series of each end from the samples of its fault segment, the remote one referred to the
    // local end's secondary base.
    const LocationQuantity quantity = QuantityOfFault(local.findings.FirstFaultPhases);
    const int32_t localPositions = sA > segA.Count ? 0
                                                   : FillEndSeries(local.work, static_cast<int32_t>(sA),
                                                                   cycleA, segA.Count, quantity, work.Local);
    const int32_t remotePositions =
        sB > segB.Count
            ? 0
            : FillEndSeries(remote.work, static_cast<int32_t>(sB), cycleB, segB.Count, quantity, work.Remote);
    ReferToLocalBase(ReferralToLocalBase(local.line, remote.line), remotePositions, work.Remote);

    // The instants common to both recordings: grid points that are a sample of each, while both
    // windows still lie within their fault and within their series.
    struct Instant {
        int64_t a, b;
    };
    std::vector<Instant> instants;
    const int64_t both = std::lcm(fA, fB);
    for (int64_t j = both; j < gridEnd; j += both) {
        const int64_t a = j / fA;
        const int64_t b = j / fB;
        if (a > (eA - sA) - spcA || b > (eB - sB) - spcB || a >= localPositions || b >= remotePositions)
            break;
        instants.push_back({a, b});
    }
    // Without a common instant there is no distance: nothing is written.
    if (instants.empty()) return Location{VELKORN_E_NO_SAMPLES};

    const CandidateZone zone =
        DifferentRateZone(local.findings.SingleEndDistance, remote.findings.SingleEndDistance, length);
    DdtFile file;
    if (!file.Create(DdtPath(remote.paths.CfgPath, local.paths.CfgPath, remote.paths.CfgPath)))
        return Location{VELKORN_E_SHORT};
    file.WriteHeader(local.paths.CfgPath, remote.paths.CfgPath);
    std::fputs(report_text::kDdtRowHeadingLine, file.Stream());

    double sum = 0.0;
    int32_t k = 0;
    for (const Instant& at : instants) {
        const size_t a = static_cast<size_t>(at.a);
        const size_t b = static_cast<size_t>(at.b);
        work.InstantDistance[k] =
            ScanPosition(work.Local.URe[a], work.Local.UIm[a], work.Local.IRe[a], work.Local.IIm[a],
                         work.Remote.URe[b], work.Remote.UIm[b], work.Remote.IRe[b], work.Remote.IIm[b],
                         length, line.resistancePerKm, line.reactancePerKm, zone, CandidateStep::Single);
        PrintC(file.Stream(), report_text::kDdtRowLine, k, static_cast<int32_t>(k + sA),
               static_cast<int32_t>(k + sB), static_cast<double>(work.InstantDistance[k]));
        sum += work.InstantDistance[k];
        ++k;
    }
    const float mean = static_cast<float>(sum / k);
    PrintC(file.Stream(), report_text::kDdtDifferentRateResultLine, local.recording.StationName.c_str(),
           static_cast<double>(mean));
    if (!file.Finish()) return Location{VELKORN_E_SHORT};

    return Location{0, true, mean};
}

}  // namespace velkorn::doubleend
