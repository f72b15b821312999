// The working series of the segment in hand: the eight signal slots with their phasors and RMS
// series, the four impedance magnitudes, the channels bound to the slots, and the segment's
// samples per cycle and length.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "analysis/evaluation_mode.h"
#include "analysis/zeroed_series.h"
#include "signal/phasor_filter.h"

struct Recording;

// The eight analysed signals of a segment: three bus voltages, the summed zero-sequence
// voltage, three phase currents and the summed zero-sequence current.
enum SignalSlot : int { kUa = 0, kUb, kUc, kU0sum, kIa, kIb, kIc, kI0sum, kSignalSlots };

// Entries that every one of the given series holds: a function over the work reads and writes
// no further in the series it uses, so series shorter than the segment are never used past their
// ends.
inline std::size_t ShortestOf(std::initializer_list<const ZeroedSeries*> series) {
    std::size_t n = series.size() ? (*series.begin())->size() : 0;
    for (const auto* s : series) n = std::min(n, s->size());
    return n;
}

// A whole-segment phasor series written into a slot's phasor arrays, as the whole-series
// evaluation writes it: positions 0 .. cover-1 of the segment's filter. Owed when the default
// evaluation has not formed it there: then the segment, the channels whose samples the slot
// held and, for the direction check's loop (slots Ua and Ia), the two phases subtracted say how
// to form it.
struct UnformedSeries {
    bool owed = false;
    int32_t cover = 0;
    int32_t segment = 0;
    std::array<uint8_t, 7> channels{};
    int loopFirst = -1;  // phase 0..2 of the loop's minuend, -1 for the slot's own signal
    int loopSecond = -1;
};

// The series of one slot that still show in its phasor arrays, oldest first: each later one
// covers fewer positions (a later series hides every earlier one it covers), so an earlier one
// shows at positions from the next one's cover to its own.
struct SeriesLayers {
    static constexpr int kMax = 8;
    std::array<UnformedSeries, kMax> layers{};
    int count = 0;
};

// What a slot's samples were formed from: the segment, the channels bound to the slots at the
// fill (bus voltages A, B, C, phase currents A, B, C, fourth current) and, for the direction
// check's loop of slots Ua and Ia, the phase of the minuend and the one subtracted.
struct SlotSource {
    int32_t segment = 0;
    std::array<uint8_t, 7> channels{};
    int loopFirst = -1;  // phase 0..2, or -1 for the slot's own signal
    int loopSecond = -1;
};

// Samples a fill owes a slot: the straightforward fill writes positions 0 .. count-1 of the slot
// from the source; the screening writes only the positions its steps read, and the rest before
// any other step reads the slot.
struct OwedSamples {
    bool owed = false;
    int32_t count = 0;
    SlotSource source;
    const Recording* recording = nullptr;  // whose samples they are
};

struct SegmentWork {
    // All of BufferLength entries once the report stage has obtained them (zeroed storage whose
    // pages only the steps that write them touch).
    std::array<ZeroedSeries, 4> ImpedanceMagnitude;
    std::array<ZeroedSeries, kSignalSlots> SignalSamples;
    std::array<ZeroedSeries, kSignalSlots> SignalRms;
    std::array<ZeroedSeries, kSignalSlots> PhasorRe;
    std::array<ZeroedSeries, kSignalSlots> PhasorIm;
    int32_t BufferLength = 0;
    // Of the segment in hand; written only by velkorn::lineanalysis::BeginSegment.
    velkorn::signal::LineCycle Cycle{};
    int32_t SamplesPerCycle = 0;  // Cycle.samples
    int32_t SegmentLength = 0;
    // 0-based channel indices: bus voltages A, B, C; phase currents A, B, C; fourth current.
    std::array<uint8_t, 7> BoundChannels{};

    // Whether every phasor series is formed over whole segments (the reference evaluation)
    // rather than only at the positions a later step reads.
    bool WholeSeries = velkorn::analysis::WholeSeriesEvaluation();
    // The filter at the segment's rate, for positions chosen by the analyses.
    velkorn::signal::PhasorEvaluator Filter;
    // Working series of the phase selection (superimposed currents and their phasors over the
    // selection window): grown once to the largest window, never freed between segments.
    std::array<std::vector<float>, 4> SelectionDelta, SelectionRe, SelectionIm;
    std::vector<float> SelectionRms;
    // Per slot, the whole series that show in its phasor arrays as the whole-series evaluation
    // leaves them, and the filter and working samples with which the owed ones are formed when
    // a later step reads them.
    std::array<SeriesLayers, kSignalSlots> Layers{};
    velkorn::signal::PhasorEvaluator LayerFilter;
    ZeroedSeries LayerSamples;
    // Per slot, the samples of the screening's fill not written yet (see OwedSamples).
    std::array<OwedSamples, kSignalSlots> SamplesOwed{};

    // Entries that every series of the work holds.
    std::size_t CommonLength() const {
        std::size_t n = SignalSamples[0].size();
        for (const auto* group : {&SignalSamples, &SignalRms, &PhasorRe, &PhasorIm})
            for (const auto& series : *group) n = std::min(n, series.size());
        for (const auto& series : ImpedanceMagnitude) n = std::min(n, series.size());
        return n;
    }
};
