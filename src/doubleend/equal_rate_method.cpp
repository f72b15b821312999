// Double-ended location when both fault segments have the same sampling rate.
//
// The sequence phasors of both ends, each from its own fault start, are compared instant by
// instant over the common fault duration, and the mean of the instants' positions is the result.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "comtrade/line_cycle.h"
#include "doubleend/ddt_file.h"
#include "doubleend/double_end_location.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

namespace velkorn::doubleend {

// Drops the first and the last cycle when the fault is long enough for it.
void EqualRateMeanWindow(int32_t instants, int32_t spc, int32_t& first, int32_t& last) {
    if (instants > 2 * spc) {
        first = spc;
        last = instants - spc - 1;
    } else if (instants > spc + spc / 2) {
        first = spc / 2;
        last = instants - spc - 1;
    } else if (instants > spc) {
        first = 0;
        last = instants - spc - 1;
    } else {
        first = 0;
        last = instants - 1;
    }
}

Location LocateEqualRates(const AnalysedEnd& local, const AnalysedEnd& remote, const LineData& line,
                          WorkSeries& work) {
    const SampleSegment segA = local.recording.Segments[local.findings.FaultSegment];
    const SampleSegment segB = remote.recording.Segments[remote.findings.FaultSegment];
    const velkorn::signal::LineCycle cycle = velkorn::comtrade::CycleOfSegment(local.recording, segA);
    const int32_t spc = cycle.samples;
    const float length = line.lengthKm;

    // Common fault duration and working length.
    const int64_t instants = std::min<int64_t>(
        static_cast<int64_t>(local.findings.FirstFaultEnd) - local.findings.FirstFaultStart,
        static_cast<int64_t>(remote.findings.FirstFaultEnd) - remote.findings.FirstFaultStart);
    int64_t n = std::max(LargestSegment(local.recording), LargestSegment(remote.recording));
    if (n <= 0) return Location{0};
    if (instants <= 0 || !(length > 0.0f) || !(length <= kLongestLineKm))
        return Location{VELKORN_E_NO_OVERLAP};
    n = std::max<int64_t>(n, static_cast<int64_t>((length + 1.0f) * 10.0f));
    if (spc < 10) return Location{0};
    if (n <= 2 * spc) n = 3 * spc;
    if (!work.Allocate(static_cast<size_t>(n))) return Location{VELKORN_E_MEMORY};

    // Sequence series of both ends from their own fault starts; the instants are bounded by the
    // full windows of each.
    const LocationQuantity quantity = QuantityOfFault(local.findings.FirstFaultPhases);
    const int32_t localPositions =
        FillEndSeries(local.work, local.findings.FirstFaultStart, cycle, segA.Count, quantity, work.Local);
    const int32_t remotePositions = FillEndSeries(remote.work, remote.findings.FirstFaultStart,
                                                  velkorn::comtrade::CycleOfSegment(remote.recording, segB),
                                                  segB.Count, quantity, work.Remote);
    ReferToLocalBase(ReferralToLocalBase(local.line, remote.line), remotePositions, work.Remote);
    const int32_t usable =
        static_cast<int32_t>(std::min<int64_t>({instants, localPositions, remotePositions}));
    if (usable <= 0) return Location{VELKORN_E_NO_OVERLAP};

    DdtFile file;
    if (!file.Create(DdtPath(local.paths.CfgPath, local.paths.CfgPath, remote.paths.CfgPath)))
        return Location{VELKORN_E_DDT_CREATE};
    file.WriteHeader(local.paths.CfgPath, remote.paths.CfgPath);
    const FaultSummary summary = local.summary;
    const std::string unitName(summary.UnitName, strnlen(summary.UnitName, sizeof summary.UnitName));
    PrintC(file.Stream(), report_text::kDdtLineNameLine, unitName.c_str());
    PrintC(file.Stream(), report_text::kDdtPhasesLine, DdtPhaseText(local.findings.FirstFaultPhases));
    PrintC(file.Stream(), report_text::kDdtTimeLine, local.recording.TriggerTimeText.c_str());

    int32_t first = 0;
    int32_t last = 0;
    EqualRateMeanWindow(usable, spc, first, last);
    double sum = 0.0;
    for (int32_t k = first; k <= last; ++k) {
        work.InstantDistance[k] = ScanPosition(
            work.Local.URe[k], work.Local.UIm[k], work.Local.IRe[k], work.Local.IIm[k], work.Remote.URe[k],
            work.Remote.UIm[k], work.Remote.IRe[k], work.Remote.IIm[k], length, line.resistancePerKm,
            line.reactancePerKm, CandidateZone{}, CandidateStep::Double);
        sum += work.InstantDistance[k];
    }
    const float mean = static_cast<float>(sum / (last - first + 1));
    PrintC(file.Stream(), report_text::kDdtEqualRateResultLine, local.recording.StationName.c_str(),
           static_cast<double>(mean));
    if (!file.Finish()) return Location{VELKORN_E_DDT_CREATE};

    return Location{0, true, mean};
}

}  // namespace velkorn::doubleend
