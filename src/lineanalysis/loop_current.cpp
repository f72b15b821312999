/*
 * Builds the current phasor series of a fault loop from two phases, one phase, or one phase plus
 * its zero-sequence term, and tests whether such a current is large enough at one position.
 */
#include <cmath>

#include "lineanalysis/fault_location.h"

namespace velkorn::lineanalysis {

bool LoopCarriesCurrent(const LocationSegment& seg, const PhasorSeries& loopCurrent, float ratedSecondary) {
    if (seg.positions <= 0) return false;
    // A rating that is zero, negative, NaN or at least 1e6 counts as 1; a rating of 5 gives the
    // threshold 0.05 * 1.414 * 5 = 0.354.
    const double rated = ratedSecondary > 0.0f && ratedSecondary < 1e6f ? ratedSecondary : 1.0;
    return std::abs(loopCurrent.at(FaultValuesPosition(seg))) >= 0.05 * std::sqrt(2.0) * rated;
}

PhasorSeries LoopCurrentOf(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                           FaultLoop loop, int32_t phase) {
    if (loop == FaultLoop::kPhaseToPhase || loop == FaultLoop::kTwoPhaseToGround) {
        int32_t first = 0, second = 0;
        FaultedPair(phase, first, second);
        return LoopPhasors(work, seg, kIa + first - 1, kIa + second - 1);
    }
    const int32_t own = loop == FaultLoop::kThreePhase ? 1 : phase;
    const PhasorSeries i = SlotPhasors(work, seg, kIa + own - 1);
    // The three-phase loop uses phase A alone, without a zero-sequence term.
    if (loop == FaultLoop::kThreePhase) return i;
    const PhasorSeries i0 = SlotPhasors(work, seg, kI0sum);
    const Complex k0(line.K0Re, line.K0Im);
    PhasorSeries ic(seg.cover);
    seg.cover.ForEach([&](int32_t p) { ic.set(p, i.at(p) + k0 * i0.at(p)); });
    return ic;
}

}  // namespace velkorn::lineanalysis
