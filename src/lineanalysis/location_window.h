// What the two single-ended location methods share: the fault they locate, the fault loop a
// fault type calls for, the averaging window over the per-position distance series, and the
// mean over it.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "comtrade/recording.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

// The fault a location method locates: the recording's segment it lies in, its start and end
// positions in it, its faulted-phase code and the recording's line frequency.
struct FaultWindow {
    SampleSegment segment{};
    velkorn::signal::LineCycle cycle{};  // the segment's
    int32_t start = 0;                   // DisturbanceStart
    int32_t end = 0;                     // FaultEnd
    int32_t faultType = 0;
    int32_t lineFrequency = 0;
};

// The fault in hand of the findings in a segment of the recording; a segment the recording
// lacks reads as an empty one, in which no method locates.
FaultWindow FaultWindowOf(const Recording& recording, int32_t segment, const Findings& findings);

// The two faulted phases (1 A, 2 B, 3 C) of a fault whose sound phase is given: B-C, A-C, A-B.
void FaultedPair(int32_t soundPhase, int32_t& first, int32_t& second);

// The four fault loops, one algorithm of each method per loop.
enum class FaultLoop { kPhaseToGround, kPhaseToPhase, kTwoPhaseToGround, kThreePhase };

// The loop of a faulted-phase code and its phase argument: the faulted phase (1 A, 2 B, 3 C)
// of a phase-to-ground fault, the sound phase of a phase-to-phase or two-phase-to-ground fault,
// 1 for a three-phase fault. False for a code no location algorithm handles (0, 1, 2, 4, 8 and
// anything outside 0..15).
bool FaultLoopOf(int32_t faultType, FaultLoop& loop, int32_t& phase);

// Positions [begin, end) of the distance series.
struct PositionWindow {
    int32_t begin = 0;
    int32_t end = 0;
};

// The default method's window for a fault from s to e at N samples per cycle: the longer the
// fault, the later and wider the window, starting half a cycle after the inception.
PositionWindow DefaultMethodWindow(int32_t s, int32_t e, int32_t N);

// The resistance-eliminating method's window: long faults averaged over the second cycle after
// the inception; the margins of the shorter rules depend on the loop.
PositionWindow ResistanceMethodWindow(int32_t s, int32_t e, int32_t N, FaultLoop loop);

// The window actually averaged: the caller's window when options.UseWindow is set, clamped to
// [s, count - N) and written back to WindowStart and WindowEnd (later methods and faults see the
// clamped values); otherwise the automatic window.
PositionWindow ChooseWindow(CallOptions& options, PositionWindow automatic, int32_t s, int32_t count,
                            int32_t N);

// Mean of d over the window, taken only over positions where a distance was computed
// ([computedBegin, computedEnd), also bounded by d's size) and whose value is finite (a zero
// loop current or polarising quantity yields no distance). 0 when no such position remains.
float WindowMean(const std::vector<float>& d, PositionWindow w, int32_t computedBegin, int32_t computedEnd);
// The same over a series d whose entry k is the distance at position first + k.
float WindowMean(const std::vector<float>& d, int32_t first, PositionWindow w, int32_t computedBegin,
                 int32_t computedEnd);

}  // namespace velkorn::lineanalysis
