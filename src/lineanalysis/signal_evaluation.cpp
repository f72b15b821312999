/*
 * Provides two interchangeable ways to serve samples, phasors and RMS values to the analysis
 * steps, chosen by EvaluationOf. One forms the series over the whole segment at fill time and lets
 * reads return the arrays as they are; the other records what is owed and forms it when a read
 * names its positions. Both keep their results and bookkeeping in SegmentWork, so a fill has to
 * precede the reads, and both should go through the same evaluation. A process-wide override can
 * replace the choice made from the work's own flag.
 */
#include "lineanalysis/signal_evaluation.h"

#include <algorithm>
#include <atomic>

#include "comtrade/line_cycle.h"
#include "config/unit_model.h"
#include "lineanalysis/owed_series.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"

namespace velkorn::lineanalysis {

namespace {

// The direction check's loop written into slots Ua and Ia over the first count samples.
void WriteLoopSamples(int first, int second, int32_t count, SegmentWork& work) {
    // The output slots may also be inputs: for first 0 and second 1, u and u1 are the same series.
    // This works because both operands of index k are read before k is written and no later index
    // is touched. Afterwards slots Ua and Ia hold the loop, so phase A has to be filled again
    // before it can be read as a phase.
    ZeroedSeries& u = work.SignalSamples[kUa];
    ZeroedSeries& i = work.SignalSamples[kIa];
    const ZeroedSeries& u2 = work.SignalSamples[kUa + second];
    const ZeroedSeries& i2 = work.SignalSamples[kIa + second];
    const ZeroedSeries& u1 = work.SignalSamples[kUa + first];
    const ZeroedSeries& i1 = work.SignalSamples[kIa + first];
    const size_t n =
        std::min<size_t>(static_cast<size_t>(std::max(count, 0)), ShortestOf({&u, &i, &u1, &u2, &i1, &i2}));
    for (size_t k = 0; k < n; ++k) {
        u[k] = u1[k] - u2[k];
        i[k] = i1[k] - i2[k];
    }
}

// The present slots of a unit with some phases instrumented, each series filtered whole.
void FillPresentSlotsWhole(const Recording& recording, int32_t segment, uint16_t presence,
                           const SampleSegment& seg, SegmentWork& work) {
    BeginSegment(work, seg, velkorn::comtrade::CycleOfSegment(recording, seg));
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(seg.Count, 0)), work.SignalSamples[kUa].size());
    for (int v = 0; v < 3; ++v)
        CopySegmentSamples(recording, work.BoundChannels[v], segment, work.SignalSamples[kUa + v]);
    // The slot of an absent current is left alone, so it keeps the samples and phasors of earlier
    // fills; the voltages are copied whatever the presence bits say.
    for (int c = 0; c < 3; ++c)
        if (presence & kPresence[c])
            CopySegmentSamples(recording, work.BoundChannels[3 + c], segment, work.SignalSamples[kIa + c]);
    // The sums are formed before the filtering because the sum slots are filtered from these
    // samples.
    DerivePresentSlotSums(work, count, presence);
    const auto filter = [&](int slot) {
        PhasorFilter(seg, work.Cycle, work.SignalSamples[slot], work.PhasorRe[slot], work.PhasorIm[slot]);
        WholeSeriesFormed(recording, work, slot, segment);
    };
    for (int slot = kUa; slot <= kU0sum; ++slot) filter(slot);
    // The fourth presence bit stands for the return current, so kIa + 3 is filtered just when
    // DerivePresentSlotSums has written it.
    for (int c = 0; c < 4; ++c)
        if (presence & kPresence[c]) filter(kIa + c);
}

SampleView SlotsOf(const SegmentWork& work) {
    // The view holds bare pointers into the work: a later fill changes what they show, and
    // resizing a slot would leave them dangling.
    SampleView v;
    for (int slot = 0; slot < kSignalSlots; ++slot) v.slot[slot] = work.SignalSamples[slot].data();
    return v;
}

PhaseCurrentView CurrentSlotsOf(const SegmentWork& work) {
    return {{work.SignalSamples[kIa].data(), work.SignalSamples[kIb].data(), work.SignalSamples[kIc].data()},
            work.SignalSamples[kI0sum].data()};
}

PhasorView ArraysOf(const SegmentWork& work, int slot) {
    if (slot < 0 || slot >= kSignalSlots) return {};
    return {work.PhasorRe[slot].data(), work.PhasorIm[slot].data()};
}

// Every series formed over the whole segment when it is filled: the reads find them there.
class WholeSeriesEvaluation final : public SignalEvaluation {
  public:
    void FillSegment(const Recording& recording, int32_t segment, SegmentWork& work) const override {
        FillSegmentSignals(recording, segment, work);
    }
    void FillScreening(const Recording& recording, int32_t segment, SegmentWork& work) const override {
        FillSegmentSignals(recording, segment, work);
    }
    void FillDirectionLoop(const Recording& recording, int32_t segment, int first, int second, int32_t count,
                           int64_t, int64_t, SegmentWork& work) const override {
        // The loop has to stand in the slots before they are filtered, since the phasors of Ua and
        // Ia are formed from it. The requested range is ignored because the whole series is formed
        // here.
        WriteLoopSamples(first, second, count, work);
        if (const SampleSegment* seg = SegmentOf(recording, segment)) {
            const velkorn::signal::LineCycle cycle = velkorn::comtrade::CycleOfSegment(recording, *seg);
            PhasorFilter(*seg, cycle, work.SignalSamples[kUa], work.PhasorRe[kUa], work.PhasorIm[kUa]);
            PhasorFilter(*seg, cycle, work.SignalSamples[kIa], work.PhasorRe[kIa], work.PhasorIm[kIa]);
        }
    }
    void FillPresentSlots(const Recording& recording, int32_t segment, uint16_t presence,
                          SegmentWork& work) const override {
        if (const SampleSegment* seg = SegmentOf(recording, segment))
            FillPresentSlotsWhole(recording, segment, presence, *seg, work);
    }
    SampleView Samples(SegmentWork& work, int64_t, int64_t) const override { return SlotsOf(work); }
    PhaseCurrentView PhaseCurrents(SegmentWork& work, int64_t) const override { return CurrentSlotsOf(work); }
    PhasorView Phasors(SegmentWork& work, int slot, int64_t, int64_t) const override {
        return ArraysOf(work, slot);
    }
    void RmsAt(SegmentWork& work, int32_t) const override {
        // The position is ignored and the whole RMS and impedance series are computed again on
        // every call, so calling this once per position in a loop multiplies the work.
        FillRmsSeries(work, work.SegmentLength, work.SamplesPerCycle);
    }
    // Whatever span a read asked for, the phasors exist from position 0 on, so the whole range is
    // reported.
    PositionSpan Formed(PositionSpan, int32_t positions) const override {
        return {0, std::max(positions, 0)};
    }
};

// Samples and phasors formed at the positions each read asks for; what the whole-series
// evaluation would have formed and no read has asked for yet is owed (owed_series.h).
class WhereReadEvaluation final : public SignalEvaluation {
  public:
    void FillSegment(const Recording& recording, int32_t segment, SegmentWork& work) const override {
        // Samples are copied at once here and just the series derived from them are owed;
        // FillScreening defers the samples as well.
        FillSegmentSamples(recording, segment, work);
        OweSegmentSeries(recording, segment, work);
    }
    void FillScreening(const Recording& recording, int32_t segment, SegmentWork& work) const override {
        const SampleSegment* seg = SegmentOf(recording, segment);
        if (!seg) return;
        // One count is recorded for all slots below, which holds only if they have the same
        // length.
        const size_t length = work.SignalSamples[0].size();
        bool equal = true;
        for (const ZeroedSeries& x : work.SignalSamples) equal = equal && x.size() == length;
        // Slots of unequal lengths are filled whole.
        if (!equal) {
            FillSegment(recording, segment, work);
            return;
        }
        BeginSegment(work, *seg, velkorn::comtrade::CycleOfSegment(recording, *seg));
        // Every slot's fill writes the same positions: those of the segment the slots hold.
        const int32_t count =
            static_cast<int32_t>(std::min<int64_t>(std::max(seg->Count, 0), static_cast<int64_t>(length)));
        // Debts from the previous segment are settled before the loop below replaces their records
        // with those of the new one.
        SettleOwedSamples(work, static_cast<size_t>(count));
        for (OwedSamples& o : work.SamplesOwed) {
            o.owed = true;
            o.count = count;
            // The two -1 entries mark a plain slot; FillDirectionLoop replaces them with the
            // phases of its loop.
            o.source = SlotSource{segment, work.BoundChannels, -1, -1};
            // Only the address is kept, so the recording has to stay alive and in place until the
            // owed samples are written or settled.
            o.recording = &recording;
        }
        OweSegmentSeries(recording, segment, work);
    }
    void FillDirectionLoop(const Recording& recording, int32_t segment, int first, int second, int32_t count,
                           int64_t from, int64_t to, SegmentWork& work) const override {
        // Both slots must still be owed for the loop to be described by changing their source.
        // Otherwise samples already stand in the slots, and the difference is computed from them
        // directly.
        if (work.SamplesOwed[kUa].owed && work.SamplesOwed[kIa].owed) {
            // The loop is owed as the phases' difference over the segment, written where read.
            for (int slot : {kUa, kIa}) {
                OwedSamples& owed = work.SamplesOwed[slot];
                owed.source.loopFirst = first;
                owed.source.loopSecond = second;
                owed.count = count;
            }
            // Just the requested range is written now; the rest of the loop stays owed and is
            // formed by a later read from the changed source.
            WriteOwedSamples(work, kUa, from, to);
            WriteOwedSamples(work, kIa, from, to);
        } else {
            WriteLoopSamples(first, second, count, work);
        }
        // Phasors formed earlier in these slots belong to phase A's own signal, so both series are
        // owed anew, with the loop's phases as their source.
        OweWholeSeries(recording, work, kUa, segment, first, second);
        OweWholeSeries(recording, work, kIa, segment, first, second);
    }
    void FillPresentSlots(const Recording& recording, int32_t segment, uint16_t presence,
                          SegmentWork& work) const override {
        const SampleSegment* seg = SegmentOf(recording, segment);
        if (!seg) return;
        // The slots of the absent currents keep what earlier fills left there, and the unit's
        // steps read them whole: what is owed of them is formed before the fill.
        FormOwedSamples(work);
        // Present currents need no such step, because the fill below filters them again over the
        // whole segment.
        for (int c = 0; c < 4; ++c)
            if (!(presence & kPresence[c])) FormOwedSeries(recording, work, kIa + c);
        FillPresentSlotsWhole(recording, segment, presence, *seg, work);
    }
    SampleView Samples(SegmentWork& work, int64_t from, int64_t to) const override {
        // The returned pointers cover whole slots, but the call sees to the samples from `from` to
        // `to` alone; a reader that goes beyond that range may meet entries not yet written.
        for (int slot = 0; slot < kSignalSlots; ++slot) WriteOwedSamples(work, slot, from, to);
        return SlotsOf(work);
    }
    PhaseCurrentView PhaseCurrents(SegmentWork& work, int64_t count) const override {
        // The phase pointers come straight from OwedSamplesInPlace, which spares the copy into the
        // slots. The sum is null on this path, so a caller has to test it before use.
        const PhaseCurrentView inPlace{
            {OwedSamplesInPlace(work, kIa), OwedSamplesInPlace(work, kIb), OwedSamplesInPlace(work, kIc)},
            nullptr};
        // The shortcut needs all three phases in place, a sum that is still owed and a count
        // within the owed one. If one of these fails, the samples are formed and the slots
        // themselves are returned, with the sum.
        if (inPlace.phase[0] && inPlace.phase[1] && inPlace.phase[2] && work.SamplesOwed[kI0sum].owed &&
            count <= work.SamplesOwed[kIa].count)
            return inPlace;
        FormOwedSamples(work);
        return CurrentSlotsOf(work);
    }
    PhasorView Phasors(SegmentWork& work, int slot, int64_t first, int64_t last) const override {
        // A position's window reads its own sample and the N after it.
        WriteOwedSamples(work, slot, first, last + work.SamplesPerCycle + 1);
        // Samples come before phasors. At 80 samples per cycle, positions 100 to 120 read samples
        // 100 to 200, hence the end of 201 passed above.
        FormPhasors(work, slot, first, last);
        return ArraysOf(work, slot);
    }
    void RmsAt(SegmentWork& work, int32_t position) const override {
        // A negative position is dropped here, before Phasors could ask for samples ahead of the
        // segment.
        if (position < 0) return;
        // FillRmsAt reads the phasors as they stand, so those of the eight slots are formed at
        // this position first. Unlike the whole-series form, this leaves the impedance magnitudes
        // unwritten.
        for (int slot = 0; slot < kSignalSlots; ++slot) Phasors(work, slot, position, position);
        FillRmsAt(work, position);
    }
    PositionSpan Formed(PositionSpan read, int32_t) const override { return read; }
};

// Both objects have static lifetime, so references to them stay valid between calls; what changes
// from fill to fill lives in the work passed in.
const WholeSeriesEvaluation kWholeSeries;
const WhereReadEvaluation kWhereRead;
std::atomic<const SignalEvaluation*> forced{nullptr};

}  // namespace

const SignalEvaluation& WholeSeriesSignals() { return kWholeSeries; }
const SignalEvaluation& SignalsFormedWhereRead() { return kWhereRead; }

void ForceSignalEvaluation(const SignalEvaluation* evaluation) {
    // Null gives the choice back to each work's flag. The pointer is not owned, so the object must
    // outlive its use, and relaxed order publishes the pointer alone, not data written to the
    // object just before.
    forced.store(evaluation, std::memory_order_relaxed);
}

const SignalEvaluation& EvaluationOf(const SegmentWork& work) {
    // The override is read on every call. Changing it between a fill and its reads could let the
    // whole-series evaluation return arrays whose positions are still owed.
    if (const SignalEvaluation* e = forced.load(std::memory_order_relaxed)) return *e;
    // The cast gives the conditional a common base type; the two classes are siblings and do not
    // convert to each other.
    return work.WholeSeries ? static_cast<const SignalEvaluation&>(kWholeSeries) : kWhereRead;
}

}  // namespace velkorn::lineanalysis
