// Where the analyses' samples, phasors and RMS values of the segment in hand come from: the fills
// that make a segment the one in hand, and the reads that give a step what it reads. A step reads
// only through these functions, and each read is valid for the positions it asks for.
//
// Two evaluations stand behind them, chosen in one place (EvaluationOf): the whole-series
// evaluation forms every slot's phasor series over the whole segment when it is filled (the
// straightforward reference); the default forms, at each read, only what the read asks for, with
// the same operations, so both leave the same bits wherever a step reads.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// A slot's phasor series, indexed by position (0 = the segment's first sample's window).
struct PhasorView {
    const float* re = nullptr;
    const float* im = nullptr;
};

// The eight slots' samples, indexed by the segment's sample (0 = its first).
struct SampleView {
    std::array<const float*, kSignalSlots> slot{};
};

// The three phase currents over the whole segment in hand, and their sum (null: to be formed
// where read, as A + B + C).
struct PhaseCurrentView {
    std::array<const float*, 3> phase{};
    const float* sum = nullptr;
};

// Positions first .. end-1 of a series.
struct PositionSpan {
    int32_t first = 0;
    int32_t end = 0;
};

class SignalEvaluation {
  public:
    virtual ~SignalEvaluation() = default;

    // The segment in hand for a unit's analysis: the samples of the six bound channels and
    // their sums in the slots (see FillSegmentSamples), their phasors as the reads need them.
    virtual void FillSegment(const Recording& recording, int32_t segment, SegmentWork& work) const = 0;
    // The segment in hand for the faulted-unit search, whose steps read little of it: the
    // samples too are written only where read.
    virtual void FillScreening(const Recording& recording, int32_t segment, SegmentWork& work) const = 0;
    // The direction check's loop of two phases (first minus second, phases 0 .. 2) into slots
    // Ua and Ia over the segment's first count samples; the check reads samples from .. to-1.
    virtual void FillDirectionLoop(const Recording& recording, int32_t segment, int first, int second,
                                   int32_t count, int64_t from, int64_t to, SegmentWork& work) const = 0;
    // The segment in hand for a unit with some phases instrumented (presence bits as in
    // kPresence: A, B, C, return current): the bus voltages and their sum, the present phase
    // currents and, when the return current is present, the sum of the present phase currents;
    // every series of them formed whole. The slots of absent currents keep their series.
    virtual void FillPresentSlots(const Recording& recording, int32_t segment, uint16_t presence,
                                  SegmentWork& work) const = 0;

    // The samples of every slot at from .. to-1 (bounded by the segment in hand).
    virtual SampleView Samples(SegmentWork& work, int64_t from, int64_t to) const = 0;
    // The phase currents over the whole segment in hand (count samples), for a step that reads
    // nothing else of the slots: where the screening has not written them, in place in the
    // recording.
    virtual PhaseCurrentView PhaseCurrents(SegmentWork& work, int64_t count) const = 0;
    // A slot's phasors at positions first .. last (bounded by the defined positions of the
    // segment in hand and by the series).
    virtual PhasorView Phasors(SegmentWork& work, int slot, int64_t first, int64_t last) const = 0;
    // The eight slots' RMS values (work.SignalRms) and phasors at one position, as FillRmsSeries
    // writes them.
    virtual void RmsAt(SegmentWork& work, int32_t position) const = 0;
    // The positions of a series of positions 0 .. positions-1 that a step forms of a series it
    // derives from the slots when it reads the span read: the whole series, or the span as it
    // stands.
    virtual PositionSpan Formed(PositionSpan read, int32_t positions) const = 0;
};

// The evaluation of the work's choice (SegmentWork::WholeSeries), or one a test forces.
const SignalEvaluation& EvaluationOf(const SegmentWork& work);

// Forces an evaluation on every work (null: each work's own choice again). For tests that check
// that a wrong evaluation is seen; not part of the library's interface.
void ForceSignalEvaluation(const SignalEvaluation* evaluation);

// The two evaluations.
const SignalEvaluation& WholeSeriesSignals();
const SignalEvaluation& SignalsFormedWhereRead();

// The fills and reads of the work's evaluation.
inline void FillAnalysedSegment(const Recording& recording, int32_t segment, SegmentWork& work) {
    EvaluationOf(work).FillSegment(recording, segment, work);
}
inline void FillScreeningSegment(const Recording& recording, int32_t segment, SegmentWork& work) {
    EvaluationOf(work).FillScreening(recording, segment, work);
}
inline void FillDirectionLoop(const Recording& recording, int32_t segment, int first, int second,
                              int32_t count, int64_t from, int64_t to, SegmentWork& work) {
    EvaluationOf(work).FillDirectionLoop(recording, segment, first, second, count, from, to, work);
}
inline void FillPresentSlots(const Recording& recording, int32_t segment, uint16_t presence,
                             SegmentWork& work) {
    EvaluationOf(work).FillPresentSlots(recording, segment, presence, work);
}
inline SampleView ReadSamples(SegmentWork& work, int64_t from, int64_t to) {
    return EvaluationOf(work).Samples(work, from, to);
}
inline PhaseCurrentView ReadPhaseCurrents(SegmentWork& work, int64_t count) {
    return EvaluationOf(work).PhaseCurrents(work, count);
}
inline PhasorView ReadPhasors(SegmentWork& work, int slot, int64_t first, int64_t last) {
    return EvaluationOf(work).Phasors(work, slot, first, last);
}
inline void ReadRmsAt(SegmentWork& work, int32_t position) { EvaluationOf(work).RmsAt(work, position); }
inline PositionSpan FormedSpan(const SegmentWork& work, PositionSpan read, int32_t positions) {
    return EvaluationOf(work).Formed(read, positions);
}

}  // namespace velkorn::lineanalysis
