/*
 * Decides which fault loop a fault-type code means and over which phasor positions a method
 * averages its distances. A method's window function derives the automatic window from the fault's
 * start, end and samples per cycle, ChooseWindow may put the caller's in its place, and WindowMean
 * reduces the distances in it to one value. Windows include their begin and exclude their end.
 */
#include "lineanalysis/location_window.h"

#include <algorithm>
#include <cmath>

#include "comtrade/line_cycle.h"

namespace velkorn::lineanalysis {

namespace {

// For the two-phase loops, phase is the sound phase, as FaultedPair expects: code 6 (BC) holds 1,
// from which FaultedPair gives 2 and 3.
struct LoopEntry {
    int32_t faultType;
    FaultLoop loop;
    int32_t phase;
};

// The codes are sums of A 8, B 4, C 2 and ground 1, so BCN is 4 + 2 + 1 = 7.
const LoopEntry kLoops[] = {
    {9, FaultLoop::kPhaseToGround, 1},      // AN
    {5, FaultLoop::kPhaseToGround, 2},      // BN
    {3, FaultLoop::kPhaseToGround, 3},      // CN
    {6, FaultLoop::kPhaseToPhase, 1},       // BC
    {10, FaultLoop::kPhaseToPhase, 2},      // CA
    {12, FaultLoop::kPhaseToPhase, 3},      // AB
    {7, FaultLoop::kTwoPhaseToGround, 1},   // BCN
    {11, FaultLoop::kTwoPhaseToGround, 2},  // CAN
    {13, FaultLoop::kTwoPhaseToGround, 3},  // ABN
    {14, FaultLoop::kThreePhase, 1},        // ABC
    {15, FaultLoop::kThreePhase, 1},        // ABCN
};

// Window bounds are formed in 64 bits: s and e come from the recording and may be anything.
PositionWindow Window(int64_t begin, int64_t end) {
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {clamp(begin), clamp(end)};
}

}  // namespace

// The lower phase comes first, so sound phase 2 gives 1 and 3; a value outside 1 to 3 is taken as
// 1.
void FaultedPair(int32_t soundPhase, int32_t& first, int32_t& second) {
    static const int32_t kFirst[3] = {2, 1, 1};
    static const int32_t kSecond[3] = {3, 3, 2};
    const int32_t k = soundPhase >= 1 && soundPhase <= 3 ? soundPhase - 1 : 0;
    first = kFirst[k];
    second = kSecond[k];
}

// An unknown code returns false and leaves loop and phase untouched.
bool FaultLoopOf(int32_t faultType, FaultLoop& loop, int32_t& phase) {
    for (const LoopEntry& e : kLoops) {
        if (e.faultType != faultType) continue;
        loop = e.loop;
        phase = e.phase;
        return true;
    }
    return false;
}

// A phasor reads its own sample and the N after it, so a window must close about a cycle before
// the fault ends. With s = 100 and N = 20, an end of 155 or later gives 110 to 130, whose last
// phasor reads up to sample 149; an end of 145 gives 110 to 120.
PositionWindow DefaultMethodWindow(int32_t s32, int32_t e32, int32_t N32) {
    const int64_t s = s32, e = e32, N = N32, h = N32 / 2, q = N32 / 4;
    if (e >= s + 2 * N + h + 5) return Window(s + h, s + h + N);
    if (e >= s + 2 * N + q + 5) return Window(s + h, s + q + N);
    if (e >= s + 2 * N + 5) return Window(s + h, s + N);
    if (e >= s + (3 * N32) / 2 + 5) return Window(s + q, s + h);
    return Window(s + q, s + q + 5);
}

PositionWindow ResistanceMethodWindow(int32_t s32, int32_t e32, int32_t N32, FaultLoop loop) {
    const int64_t s = s32, e = e32, N = N32, h = N32 / 2, q = N32 / 4, n15 = (3 * N32) / 2;
    // The phase-to-ground loop asks for three more samples of fault before the shorter windows.
    const int64_t margin = loop == FaultLoop::kPhaseToGround ? 5 : 2;
    if (e >= s + 3 * N + 2) return Window(s + N, s + 2 * N);
    if (e >= s + 2 * N + h + 2) return Window(s + N, s + N + h);
    if (e >= s + 2 * N + q + margin) return Window(s + h, s + N + q);
    if (e >= s + 2 * N + margin) return Window(s + h, s + N);
    if (e >= s + n15 + margin) return Window(s + q, s + h);
    if (loop == FaultLoop::kPhaseToPhase) return Window(s + q, s + N + 2);
    return Window(s + q, s + q + 5);
}

FaultWindow FaultWindowOf(const Recording& recording, int32_t segment, const Findings& findings) {
    FaultWindow fault;
    if (recording.Segments && segment >= 0 && segment < recording.SegmentCount) {
        fault.segment = recording.Segments[segment];
        fault.cycle = velkorn::comtrade::CycleOfSegment(recording, fault.segment);
    }
    fault.start = findings.DisturbanceStart;
    fault.end = findings.FaultEnd;
    fault.faultType = findings.FaultType;
    fault.lineFrequency = recording.LineFrequency;
    return fault;
}

// The limited bounds are written back to options, so the caller sees the window used. It can come
// out empty, and WindowMean then returns 0.
PositionWindow ChooseWindow(CallOptions& options, PositionWindow automatic, int32_t s, int32_t count,
                            int32_t N) {
    if (options.UseWindow == 0) return automatic;
    options.WindowStart = std::max(options.WindowStart, s);
    options.WindowEnd =
        static_cast<int32_t>(std::min<int64_t>(options.WindowEnd, static_cast<int64_t>(count) - N));
    return {options.WindowStart, options.WindowEnd};
}

float WindowMean(const std::vector<float>& d, PositionWindow w, int32_t computedBegin, int32_t computedEnd) {
    return WindowMean(d, 0, w, computedBegin, computedEnd);
}

// Position i is stored at index i - first: with first = 105, a window from 110 starts at index 5.
// The bounds are cut to what d holds, so a window reaching past it is harmless.
float WindowMean(const std::vector<float>& d, int32_t first, PositionWindow w, int32_t computedBegin,
                 int32_t computedEnd) {
    const int64_t begin = std::max<int64_t>({w.begin, computedBegin, 0, first});
    const int64_t end =
        std::min<int64_t>({w.end, computedEnd, static_cast<int64_t>(first) + static_cast<int64_t>(d.size())});
    double sum = 0.0;
    int64_t used = 0;
    for (int64_t i = begin; i < end; ++i) {
        const float v = d[static_cast<size_t>(i - first)];
        if (!std::isfinite(v)) continue;
        sum += v;
        ++used;
    }
    return used > 0 ? static_cast<float>(sum / static_cast<double>(used)) : 0.0f;
}

}  // namespace velkorn::lineanalysis
