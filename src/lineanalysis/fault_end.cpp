// Fault end: where the fault current stops. Single-phase-to-ground faults are watched for
// their faulted-phase and zero-sequence currents falling below a small threshold; every other
// fault for the apparent impedance of its faulted phases rising to four times its average over
// the first fault cycle (the breaker has opened, the loop current is gone).
#include "lineanalysis/fault_end.h"

#include <algorithm>

#include "config/unit_model.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/phasor_rms.h"

namespace {

// Up/down counter of one watch: reaching the limit confirms the fault end.
struct Watch {
    int32_t count = 0;
    bool Drive(bool condition, int32_t limit) {
        if (condition)
            ++count;
        else if (count > 0)
            --count;
        return count >= limit;
    }
};

}  // namespace

namespace velkorn::lineanalysis {

int32_t FindFaultEnd(SegmentWork& work, int32_t segmentCount, int32_t start, int32_t faultType,
                     float ctSecondary) {
    const int32_t N = work.SamplesPerCycle;
    const int32_t s = start;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(segmentCount, work.PhasorRe[kUa].size()));
    if (N < 1 || s < 0 || s >= count - N) return kNoFaultEnd;

    const float T = ctSecondary >= 5.0f ? 0.2f : 0.1f;
    const int32_t L = std::max(N / 4, 1);

    // The watched slots' phasors as the reads below left them.
    PhasorView view[kSignalSlots];
    auto rms = [&](int slot, int i) {
        const float v = velkorn::signal::PhasorRms(view[slot].re, view[slot].im, i);
        work.SignalRms[slot][i] = v;
        return v;
    };
    // |U| / |I| of phase q (0 = A) at i, kept in the impedance series as well.
    auto impedance = [&](int q, int i) {
        const float z = rms(kUa + q, i) / rms(kIa + q, i);
        work.ImpedanceMagnitude[q][i] = z;
        return z;
    };

    const int32_t type = faultType;
    const bool singlePhase = type == 3 || type == 5 || type == 9;
    const bool phaseToPhase = type == 6 || type == 10 || type == 12 || type == 14 || type == 15;
    const bool twoPhaseGround = type == 7 || type == 11 || type == 13;
    // Faulted phases of the impedance watch, A, B, C.
    bool faulted[3] = {false, false, false};
    if (phaseToPhase || twoPhaseGround) {
        faulted[0] = (type & 8) != 0;
        faulted[1] = (type & 4) != 0;
        faulted[2] = (type & 2) != 0;
    }
    const int singleSlot = type == 9 ? kIa : type == 5 ? kIb : kIc;

    // The watched series are read a block of positions ahead of the scan, which may run on to
    // the segment's end: at most the three phases' voltages and currents and the zero-sequence
    // current.
    int watched[7];
    int watchedCount = 0;
    if (singlePhase) {
        watched[watchedCount++] = singleSlot;
        watched[watchedCount++] = kI0sum;
    } else if (phaseToPhase || twoPhaseGround) {
        for (int q = 0; q < 3; ++q) {
            if (!faulted[q]) continue;
            watched[watchedCount++] = kUa + q;
            watched[watchedCount++] = kIa + q;
        }
        if (twoPhaseGround) watched[watchedCount++] = kI0sum;
    }
    int32_t readTo = s;
    auto readAhead = [&](int32_t i) {
        if (i < readTo) return;
        const int32_t last = std::min(i + std::max(N, 64) - 1, count - N - 1);
        for (int k = 0; k < watchedCount; ++k) view[watched[k]] = ReadPhasors(work, watched[k], i, last);
        readTo = last + 1;
    };

    Watch phase[3], zeroSingle, zeroDouble;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    float average[3] = {0.0f, 0.0f, 0.0f};
    int32_t i = s;
    bool confirmed = false;
    for (; i < count - N && !confirmed; ++i) {
        readAhead(i);
        if (singlePhase) {
            confirmed = phase[0].Drive(rms(singleSlot, i) < T, L) || zeroSingle.Drive(rms(kI0sum, i) < T, L);
        } else if (phaseToPhase || twoPhaseGround) {
            for (int q = 0; q < 3 && !confirmed; ++q) {
                if (!faulted[q]) continue;
                const float z = impedance(q, i);
                if (i < s + N) {
                    sum[q] += z;
                } else if (i == s + N) {
                    average[q] = sum[q] / static_cast<float>(N);
                } else {
                    confirmed = phase[q].Drive(z >= 4.0f * average[q], L);
                }
            }
            if (twoPhaseGround && !confirmed) confirmed = zeroDouble.Drive(rms(kI0sum, i) < 0.2f, L);
        }
        if (confirmed) break;
    }
    if (!confirmed) return count - 1;
    return std::max(i - N / 5, s + N);
}

}  // namespace velkorn::lineanalysis

namespace velkorn::lineanalysis {

bool DetectFaultEnd(const SampleSegment& segment, const LineModel& line, SegmentWork& work,
                    Findings& findings) {
    return DetectFaultEnd(segment, line, work, findings, findings.DisturbanceStart, findings.FaultType);
}

bool DetectFaultEnd(const SampleSegment& segment, const LineModel& line, SegmentWork& work,
                    Findings& findings, int32_t start, int32_t faultType) {
    const float ctSecondary =
        findings.FaultedUnitRecord ? findings.FaultedUnitRecord->ctSecondary : line.RatedSecondaryCurrent;
    const int32_t end = FindFaultEnd(work, segment.Count, start, faultType, ctSecondary);
    if (end == kNoFaultEnd) return false;
    findings.FaultEnd = end;
    return true;
}

}  // namespace velkorn::lineanalysis
