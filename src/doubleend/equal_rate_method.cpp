// Double-ended location when both fault segments have the same sampling rate.
//
// The local pre-fault voltage is carried to the far end (Ua - L Z Ia) and its phase compared
// with the remote recording's phase-A voltage to refine the remote fault start by less than half
// a cycle; the negative-sequence phasors of both ends are then compared instant by instant over
// the common fault duration, and the mean of the instants' positions is the result.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "comtrade/line_cycle.h"
#include "doubleend/ddt_file.h"
#include "doubleend/double_end_location.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "signal/exact_math.h"
#include "signal/phasor_filter.h"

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

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// First index below limit at which the series reaches zero from the side of its first value.
// rising is the kind: the series started below zero.
int32_t FindCrossing(const float* values, int32_t size, int32_t limit, bool& rising) {
    if (size <= 0) return -1;
    rising = values[0] < 0.0f;
    const int32_t end = std::min(size, limit);
    for (int32_t i = 0; i < end; ++i) {
        if (rising ? values[i] >= 0.0f : values[i] <= 0.0f) return i;
    }
    return -1;
}

}  // namespace

int32_t AlignRemoteStart(const float* farEndAngle, int32_t angleCount, const float* remoteUa,
                         int32_t remoteCount, int32_t spc, int32_t remoteStart) {
    const int32_t halfCycle = spc / 2;
    bool localRising = false;
    bool remoteRising = false;
    const int32_t iA = FindCrossing(farEndAngle, angleCount, halfCycle, localRising);
    const int32_t iB = FindCrossing(remoteUa, remoteCount, halfCycle, remoteRising);
    int64_t start = remoteStart;
    if (iA > 0 && iA < halfCycle && iB > 0 && iB < halfCycle && localRising == remoteRising) start += iA - iB;
    // Never before the segment's first sample.
    return static_cast<int32_t>(std::clamp<int64_t>(start, 0, INT32_MAX));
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

    // Far-end voltage before the fault, from the local segment's first cycles.
    const int32_t localCount = static_cast<int32_t>(
        std::min<int64_t>({segA.Count, static_cast<int64_t>(local.work.SignalSamples[kUa].size()),
                           static_cast<int64_t>(local.work.SignalSamples[kIa].size())}));
    const int32_t preFaultPositions = velkorn::signal::PhasorPositionCount(std::max(localCount, 0), spc);
    if (preFaultPositions > 0) {
        velkorn::signal::PhasorFilter(local.work.SignalSamples[kUa].data(), localCount, cycle,
                                      work.PreFaultUaRe.data(), work.PreFaultUaIm.data());
        velkorn::signal::PhasorFilter(local.work.SignalSamples[kIa].data(), localCount, cycle,
                                      work.PreFaultIaRe.data(), work.PreFaultIaIm.data());
    }
    const int32_t farEndCount = std::min(2 * spc, preFaultPositions);
    const float dropR = length * line.resistancePerKm;
    const float dropX = length * line.reactancePerKm;
    for (int32_t i = 0; i < farEndCount; ++i) {
        work.FarEndRe[i] =
            work.PreFaultUaRe[i] - (dropR * work.PreFaultIaRe[i] - dropX * work.PreFaultIaIm[i]);
        work.FarEndIm[i] =
            work.PreFaultUaIm[i] - (dropR * work.PreFaultIaIm[i] + dropX * work.PreFaultIaRe[i]);
        work.FarEndAngle[i] =
            velkorn::signal::AngleOf(work.FarEndIm[i], work.FarEndRe[i]) * kDegreesPerRadian;
    }

    // The remote phase-A samples of its fault segment from the segment's first sample, the
    // stretch the local far-end voltage describes.
    const ZeroedSeries& remoteUa = remote.work.SignalSamples[kUa];
    const int32_t remoteCount =
        static_cast<int32_t>(std::min<int64_t>(segB.Count, static_cast<int64_t>(remoteUa.size())));
    const int32_t remoteStart =
        AlignRemoteStart(work.FarEndAngle.data(), farEndCount, remoteUa.data(), std::max(remoteCount, 0), spc,
                         remote.findings.FirstFaultStart);

    // Fault series of both ends; the instants are bounded by the full windows of each.
    const int32_t localPositions =
        FillEndSeries(local.work, local.findings.FirstFaultStart, cycle, segA.Count, work.Local);
    const int32_t remotePositions =
        FillEndSeries(remote.work, remoteStart, velkorn::comtrade::CycleOfSegment(remote.recording, segB),
                      segB.Count, work.Remote);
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
            work.Local.U2Re[k], work.Local.U2Im[k], work.Local.I2Re[k], work.Local.I2Im[k],
            work.Remote.U2Re[k], work.Remote.U2Im[k], work.Remote.I2Re[k], work.Remote.I2Im[k], length,
            line.resistancePerKm, line.reactancePerKm, CandidateZone{}, CandidateStep::Double);
        sum += work.InstantDistance[k];
    }
    const float mean = static_cast<float>(sum / (last - first + 1));
    PrintC(file.Stream(), report_text::kDdtEqualRateResultLine, local.recording.StationName.c_str(),
           static_cast<double>(mean));
    if (!file.Finish()) return Location{VELKORN_E_DDT_CREATE};

    return Location{0, true, mean};
}

}  // namespace velkorn::doubleend
