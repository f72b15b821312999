#include "lineanalysis/owed_series.h"

#include <algorithm>

#include "comtrade/line_cycle.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/slot_samples.h"
#include "signal/phasor_filter.h"

namespace velkorn::lineanalysis {

int32_t CoverOf(const Recording& recording, const SegmentWork& work, int slot, const SampleSegment& seg) {
    const int64_t count = std::min<int64_t>(std::max(seg.Count, 0), work.SignalSamples[slot].size());
    const int32_t positions = velkorn::signal::PhasorPositionCount(
        static_cast<int32_t>(count), velkorn::comtrade::CycleOfSegment(recording, seg).samples);
    if (count <= 0 ||
        static_cast<size_t>(positions) > std::min(work.PhasorRe[slot].size(), work.PhasorIm[slot].size()))
        return 0;
    return positions;
}

void SettleOwedSamples(SegmentWork& work, size_t count) {
    for (const OwedSamples& o : work.SamplesOwed)
        if (o.owed && static_cast<size_t>(o.count) > count) {
            FormOwedSamples(work);
            break;
        }
    for (OwedSamples& o : work.SamplesOwed) o.owed = false;
}

void WriteOwedSamples(SegmentWork& work, int slot, int64_t from, int64_t to) {
    if (slot < 0 || slot >= kSignalSlots) return;
    const OwedSamples& o = work.SamplesOwed[slot];
    if (!o.owed || !o.recording) return;
    const int64_t first = std::max<int64_t>(from, 0), end = std::min<int64_t>(to, o.count);
    WriteSlotSamples(*o.recording, o.source, slot, first, end, work.SignalSamples[slot].data());
}

void FormOwedSamples(SegmentWork& work) {
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        OwedSamples& o = work.SamplesOwed[slot];
        if (!o.owed) continue;
        if (o.recording)
            WriteSlotSamples(*o.recording, o.source, slot, 0, o.count, work.SignalSamples[slot].data());
        o.owed = false;
    }
}

const float* OwedSamplesInPlace(const SegmentWork& work, int slot) {
    if (slot < 0 || slot >= kSignalSlots || slot == kU0sum || slot == kI0sum) return nullptr;
    const OwedSamples& o = work.SamplesOwed[slot];
    if (!o.owed || !o.recording || o.source.loopFirst >= 0) return nullptr;
    // Bindings 0 .. 2 are the bus voltages, 3 .. 5 the phase currents.
    const int binding = slot < kU0sum ? slot : slot - 1;
    return SegmentSamplesOf(*o.recording, o.source.channels[binding], o.source.segment);
}

namespace {

// Forms positions from .. to-1 of an owed series: the slot's samples as the fill (and the
// loop) wrote them, rebuilt in a working array of the slot's length, filtered there.
void FormLayer(const Recording& recording, SegmentWork& work, int slot, const UnformedSeries& owed,
               int32_t from, int32_t to) {
    const SampleSegment* seg = SegmentOf(recording, owed.segment);
    if (!seg || from >= to) return;
    const size_t length = work.SignalSamples[slot].size();
    ZeroedSeries& out = work.LayerSamples;
    out.resize(length);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(seg->Count, 0)), length);
    WriteSlotSamples(recording, SlotSource{owed.segment, owed.channels, owed.loopFirst, owed.loopSecond},
                     slot, 0, static_cast<int64_t>(count), out.data());
    work.LayerFilter.UseCycle(velkorn::comtrade::CycleOfSegment(recording, *seg));
    work.LayerFilter.Evaluate(out.data(), static_cast<int>(count), from, static_cast<long long>(to) - 1,
                              work.PhasorRe[slot].data(), work.PhasorIm[slot].data());
}

// Forms the part of the oldest layer that shows (from the next one's cover to its own) when it
// is owed, and removes it.
void FormOldestLayer(const Recording& recording, SegmentWork& work, int slot) {
    SeriesLayers& stack = work.Layers[slot];
    if (stack.count == 0) return;
    const UnformedSeries oldest = stack.layers[0];
    const int32_t next = stack.count > 1 ? stack.layers[1].cover : 0;
    if (oldest.owed) FormLayer(recording, work, slot, oldest, next, oldest.cover);
    for (int k = 1; k < stack.count; ++k) stack.layers[k - 1] = stack.layers[k];
    --stack.count;
}

// A new series over positions 0 .. layer.cover-1 hides every earlier one it covers.
void PushLayer(const Recording& recording, SegmentWork& work, int slot, const UnformedSeries& layer) {
    if (layer.cover <= 0) return;
    SeriesLayers& stack = work.Layers[slot];
    while (stack.count > 0 && stack.layers[stack.count - 1].cover <= layer.cover) --stack.count;
    if (stack.count == SeriesLayers::kMax) FormOldestLayer(recording, work, slot);
    stack.layers[stack.count++] = layer;
}

}  // namespace

void OweWholeSeries(const Recording& recording, SegmentWork& work, int slot, int32_t segment, int loopFirst,
                    int loopSecond) {
    if (slot < 0 || slot >= kSignalSlots) return;
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg) return;
    PushLayer(recording, work, slot,
              UnformedSeries{true, CoverOf(recording, work, slot, *seg), segment, work.BoundChannels,
                             loopFirst, loopSecond});
}

void OweSegmentSeries(const Recording& recording, int32_t segment, SegmentWork& work) {
    const SampleSegment* seg = SegmentOf(recording, segment);
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        OweWholeSeries(recording, work, slot, segment);
        // A segment whose filter forms no position leaves the arrays as they were: what shows
        // of owed earlier series there is formed now, since no later step forms it from these
        // samples.
        if (seg && CoverOf(recording, work, slot, *seg) == 0) FormOwedSeries(recording, work, slot);
    }
}

void WholeSeriesFormed(const Recording& recording, SegmentWork& work, int slot, int32_t segment) {
    if (slot < 0 || slot >= kSignalSlots) return;
    const SampleSegment* seg = SegmentOf(recording, segment);
    if (!seg) return;
    UnformedSeries formed;
    formed.cover = CoverOf(recording, work, slot, *seg);
    formed.segment = segment;
    PushLayer(recording, work, slot, formed);
    // What shows of owed earlier series beyond it is formed now, while nothing reads it yet.
    FormOwedSeries(recording, work, slot);
}

void FormOwedSeries(const Recording& recording, SegmentWork& work, int slot) {
    if (slot < 0 || slot >= kSignalSlots) return;
    SeriesLayers& stack = work.Layers[slot];
    bool owed = false;
    for (int k = 0; k < stack.count; ++k) owed = owed || stack.layers[k].owed;
    if (!owed) return;
    // Oldest first, each only where it shows; the newest one stays as a formed layer.
    while (stack.count > 1) FormOldestLayer(recording, work, slot);
    UnformedSeries& newest = stack.layers[0];
    if (newest.owed) FormLayer(recording, work, slot, newest, 0, newest.cover);
    newest.owed = false;
}

void FormPhasors(SegmentWork& work, int slot, int64_t first, int64_t last) {
    if (slot < 0 || slot >= kSignalSlots) return;
    // Only the newest series, owed by a fill of the samples the slot holds, is formed here: a
    // series formed whole is in the arrays already.
    const SeriesLayers& stack = work.Layers[slot];
    if (stack.count == 0 || !stack.layers[stack.count - 1].owed) return;
    const ZeroedSeries& x = work.SignalSamples[slot];
    ZeroedSeries& re = work.PhasorRe[slot];
    ZeroedSeries& im = work.PhasorIm[slot];
    // The samples and positions the whole-series filter of the segment would use.
    const int64_t count = std::min<int64_t>(work.SegmentLength, static_cast<int64_t>(x.size()));
    const int32_t positions =
        velkorn::signal::PhasorPositionCount(static_cast<int32_t>(count), work.SamplesPerCycle);
    if (count <= 0 || static_cast<size_t>(positions) > std::min(re.size(), im.size())) return;
    work.Filter.Evaluate(x.data(), static_cast<int>(count), first, last, re.data(), im.data());
}

}  // namespace velkorn::lineanalysis
