#include "lineanalysis/cycle_values.h"

#include "lineanalysis/segment_signals.h"
#include "signal/exact_math.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

namespace {

// Positions that fall beyond the last cycle with a phasor in this segment are read at that last
// cycle, so no read leaves the series.
SlotValues ValuesAt(const SegmentWork& work, const LineModel& line, int64_t position) {
    SlotValues v;
    const int p = PhasorPosition(work, position);
    v.position = p;
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        const float secondary = work.SignalRms[slot][p];
        v.secondary[slot] = secondary;
        v.primary[slot] = (secondary * (slot < kIa ? line.VtRatio : line.CtRatio)) * 0.001;
        v.angle[slot] = velkorn::signal::ExactAtan2(static_cast<double>(work.PhasorIm[slot][p]),
                                                    static_cast<double>(work.PhasorRe[slot][p])) *
                        180.0 / static_cast<double>(velkorn::signal::kPi);
    }
    return v;
}

}  // namespace

std::array<double, 16> BriefCycleBlock(const SlotValues& values) {
    static const int kOrder[8] = {kIa, kIb, kIc, kI0sum, kUa, kUb, kUc, kU0sum};
    std::array<double, 16> block{};
    for (int q = 0; q < 8; ++q) {
        block[2 * q] = values.secondary[kOrder[q]];
        block[2 * q + 1] = values.angle[kOrder[q]];
    }
    return block;
}

CyclePositions CyclePositionsOf(int32_t samplesPerCycle, int32_t start, bool firstFault) {
    const int32_t N = samplesPerCycle;
    CyclePositions c;
    c.position[c.count++] = static_cast<int64_t>(start) + N;
    if (!firstFault) return c;
    // The cycle before the fault ends half a cycle before the detected start. The start
    // detectors confirm a fault some samples after its inception (up to about a fifth of a
    // cycle when the fault current rises from a zero), and the differencing filter turns even
    // one fault sample inside the window into a large error: a window ending at the start would
    // show a balanced system with a zero-sequence voltage of several volts.
    const int64_t before = static_cast<int64_t>(start) - N - N / 2;
    if (before > 0) c.position[c.count++] = before;
    c.position[c.count++] = start;
    c.position[c.count++] = static_cast<int64_t>(start) + 2 * N;
    return c;
}

CycleValues ComputeCycleValues(const SegmentWork& work, const LineModel& line, int32_t start,
                               bool firstFault) {
    CycleValues c;
    c.firstFault = firstFault;
    const CyclePositions at = CyclePositionsOf(work.SamplesPerCycle, start, firstFault);
    int k = 0;
    c.oneCycleAfter = ValuesAt(work, line, at.position[k++]);
    if (!firstFault) return c;
    c.hasBefore = at.count == 4;
    if (c.hasBefore) c.before = ValuesAt(work, line, at.position[k++]);
    c.at = ValuesAt(work, line, at.position[k++]);
    c.twoCyclesAfter = ValuesAt(work, line, at.position[k++]);
    return c;
}

}  // namespace velkorn::lineanalysis
