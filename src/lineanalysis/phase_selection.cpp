// Fault phase selection from superimposed currents: each current minus its value at the same
// point of the segment's first (pre-fault) cycle. The cycle averages of the superimposed
// phase-to-phase currents decide the faulted phases; the superimposed and the total
// zero-sequence current decide whether ground is involved.
#include "lineanalysis/phase_selection.h"

#include <algorithm>
#include <new>
#include <vector>

#include "lineanalysis/fault_type_names.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/signal_evaluation.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"
#include "platform/trace_file.h"
#include "signal/phasor_rms.h"

using velkorn::signal::PhasorRms;

namespace {

constexpr int32_t kPhaseA = 8, kPhaseB = 4, kPhaseC = 2;

bool Within(float ratio, float low, float high) { return ratio >= low && ratio <= high; }

// The phase pair with the largest average decides a two-phase fault; later tests win ties.
int32_t TwoPhaseRule(float dab, float dbc, float dca, int32_t g) {
    int32_t type = 0;
    if (dab >= dbc && dab >= dca) type = kPhaseA + kPhaseB + g;
    if (dbc >= dab && dbc >= dca) type = kPhaseB + kPhaseC + g;
    if (dca >= dab && dca >= dbc) type = kPhaseC + kPhaseA + g;
    return type;
}

int32_t Classify(float dab, float dbc, float dca, int32_t g) {
    if (dab < 0.05f && dbc < 0.05f && dca < 0.05f) return 0;
    if (Within(dab / dbc, 0.8f, 1.2f) && Within(dbc / dca, 0.8f, 1.2f) && Within(dca / dab, 0.8f, 1.2f))
        return kPhaseA + kPhaseB + kPhaseC + g;
    // The pair that does not include the faulted phase carries (almost) no superimposed current.
    if (dab <= dbc && dab <= dca) {
        if (dbc / dab >= 2.5f && dca / dab >= 2.5f) return kPhaseC + g;
        return TwoPhaseRule(dab, dbc, dca, g);
    }
    if (dbc <= dab && dbc <= dca) {
        if (dca / dbc >= 2.5f && dab / dbc >= 2.5f) return kPhaseA + g;
        return TwoPhaseRule(dab, dbc, dca, g);
    }
    if (dca <= dbc && dca <= dab) {
        if (dbc / dca >= 2.5f && dab / dca >= 2.5f) return kPhaseB + g;
        return TwoPhaseRule(dab, dbc, dca, g);
    }
    return 0;
}

// Superimposed value of series q (Iab, Ibc, Ica, I0sum) at sample j: its value minus its value
// at the same point of the first cycle (FirstCycleValue: the sample j mod N itself for a whole
// cycle).
inline float Superimposed(const float* const* phase, int q, size_t j,
                          const velkorn::signal::LineCycle& cycle) {
    using velkorn::signal::FirstCycleValue;
    const float* ia = phase[0];
    const float* ib = phase[1];
    const float* ic = phase[2];
    const float* i0 = phase[3];
    const int64_t k = static_cast<int64_t>(j);
    switch (q) {
        case 0:
            return (ia[j] - ib[j]) - (FirstCycleValue(ia, k, cycle) - FirstCycleValue(ib, k, cycle));
        case 1:
            return (ib[j] - ic[j]) - (FirstCycleValue(ib, k, cycle) - FirstCycleValue(ic, k, cycle));
        case 2:
            return (ic[j] - ia[j]) - (FirstCycleValue(ic, k, cycle) - FirstCycleValue(ia, k, cycle));
        default:
            return i0[j] - FirstCycleValue(i0, k, cycle);
    }
}

// The superimposed Iab, Ibc, Ica and I0sum phasors at positions start .. start+N, formed from the
// window start .. start+2N of samples that these positions read, in the work's selection arrays
// (index 0 = sample start).
void SuperimposedPhasors(SegmentWork& work, const float* const* phase, int32_t start, const float** re,
                         const float** im) {
    const int32_t N = work.SamplesPerCycle;
    const size_t window = 2 * static_cast<size_t>(N) + 1;
    // A work whose cycle is not the one of its samples per cycle is taken at N whole samples.
    const velkorn::signal::LineCycle cycle =
        work.Cycle.samples == N ? work.Cycle
                                : velkorn::signal::CycleOf(N * 50, velkorn::signal::kNominalFrequency);
    work.Filter.UseCycle(work.Cycle);
    for (int q = 0; q < 4; ++q) {
        std::vector<float>& delta = work.SelectionDelta[q];
        std::vector<float>& r = work.SelectionRe[q];
        std::vector<float>& i = work.SelectionIm[q];
        delta.resize(window);
        r.resize(static_cast<size_t>(N) + 1);
        i.resize(static_cast<size_t>(N) + 1);
        for (size_t j = 0; j < window; ++j)
            delta[j] = Superimposed(phase, q, static_cast<size_t>(start) + j, cycle);
        work.Filter.Evaluate(delta.data(), static_cast<int>(window), 0, N, r.data(), i.data());
        re[q] = r.data();
        im[q] = i.data();
    }
}

}  // namespace

namespace velkorn::lineanalysis {

int32_t ClassifyFaultPhases(float dab, float dbc, float dca, int32_t ground) {
    const int32_t type = Classify(dab, dbc, dca, ground);
    // A single phase without ground is no fault.
    return type == kPhaseA || type == kPhaseB || type == kPhaseC ? 0 : type;
}

float GroundCurrentThreshold(const MonitoredUnit& unit) {
    float ctRatio = unit.ctSecondary > 0.0f ? unit.ctPrimary / unit.ctSecondary : 0.0f;
    if (!(ctRatio > 0.0f) || ctRatio > 1e9f) ctRatio = 1.0f;
    return 300.0f / ctRatio;
}

PhaseSelection SelectFaultPhases(SegmentWork& work, const SampleSegment& seg, int32_t start,
                                 const MonitoredUnit& unit) {
    PhaseSelection result;
    const int32_t N = work.SamplesPerCycle;
    const int64_t available = static_cast<int64_t>(work.SignalSamples[kIa].size());
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(seg.Count, available));
    // The windowed phasors at start .. start+N read superimposed values up to start + 2N and the
    // zero-sequence phasors up to start + N; a start in the last two cycles leaves no complete
    // window, so no selection is made (as for a start in the last cycle).
    if (N < 1 || start < 0 || static_cast<int64_t>(start) + 2 * N + 1 > count) return result;
    for (int slot = kIa; slot <= kI0sum; ++slot)
        if (work.SignalSamples[slot].size() < static_cast<size_t>(count)) return result;
    if (work.PhasorRe[kI0sum].size() < static_cast<size_t>(start + N + 1) ||
        work.SignalRms[kI0sum].size() < work.PhasorRe[kI0sum].size())
        return result;

    try {
        const PhasorView i0 = ReadPhasors(work, kI0sum, start, start + N);
        for (int32_t k = start; k <= start + N; ++k) work.SignalRms[kI0sum][k] = PhasorRms(i0.re, i0.im, k);

        // The superimposed values read the window and the first cycle.
        ReadSamples(work, 0, static_cast<int64_t>(N) + 1);
        const SampleView samples = ReadSamples(work, start, static_cast<int64_t>(start) + 2 * N + 1);
        const float* phase[4] = {samples.slot[kIa], samples.slot[kIb], samples.slot[kIc],
                                 samples.slot[kI0sum]};
        const float* re[4];
        const float* im[4];
        SuperimposedPhasors(work, phase, start, re, im);

        double sums[3] = {0.0, 0.0, 0.0};
        std::vector<float>& deltaI0Rms = work.SelectionRms;
        deltaI0Rms.resize(static_cast<size_t>(N));
        for (int32_t j = start; j < start + N; ++j) {
            for (int q = 0; q < 3; ++q) sums[q] += PhasorRms(re[q], im[q], j - start);
            deltaI0Rms[static_cast<size_t>(j - start)] = PhasorRms(re[3], im[3], j - start);
        }
        result.dab = static_cast<float>(sums[0] / N);
        result.dbc = static_cast<float>(sums[1] / N);
        result.dca = static_cast<float>(sums[2] / N);

        // Ground: 300 A primary in secondary amperes must flow, superimposed and in total,
        // over most of the cycle.
        const float threshold = GroundCurrentThreshold(unit);
        int32_t g = 1;
        int32_t failures = 0;
        for (int32_t k = start; k < start + N; ++k) {
            if (deltaI0Rms[static_cast<size_t>(k - start)] < threshold ||
                work.SignalRms[kI0sum][k] < threshold) {
                ++failures;
                if (failures >= N / 4) {
                    g = 0;
                    break;
                }
            }
        }

        result.faultType = ClassifyFaultPhases(result.dab, result.dbc, result.dca, g);
        result.status = 1;
        return result;
    } catch (const std::bad_alloc&) {
        return PhaseSelection{VELKORN_E_MEMORY};
    }
}

}  // namespace velkorn::lineanalysis

namespace velkorn::lineanalysis {

int32_t SelectAndTraceFaultPhases(const Recording& recording, const RecorderConfig& config,
                                  const std::string& cfgPath, int32_t unitIndex, int32_t segment,
                                  int32_t start, SegmentWork& work, Findings& findings) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg || unitIndex < 0 || unitIndex >= kMaxUnits) return 0;
    const PhaseSelection selection = SelectFaultPhases(work, *seg, start, config.Units[unitIndex]);
    if (selection.status != 1) return selection.status;
    findings.FaultType = selection.faultType;
    try {
        AppendPhaseTrace(FormatC(report_text::kPhaseTraceLine, cfgPath.c_str(),
                                 static_cast<double>(selection.dab), static_cast<double>(selection.dbc),
                                 static_cast<double>(selection.dca), FaultTypeName(findings.FaultType)));
    } catch (const std::bad_alloc&) {
        return VELKORN_E_MEMORY;
    }
    return 1;
}

}  // namespace velkorn::lineanalysis
