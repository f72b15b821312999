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
#include "signal/phasor_filter.h"

// The eight analysed signals of a segment: three bus voltages, the summed zero-sequence
// voltage, three phase currents and the summed zero-sequence current.
enum SignalSlot : int { kUa = 0, kUb, kUc, kU0sum, kIa, kIb, kIc, kI0sum, kSignalSlots };

// Entries that every one of the given series holds: a function over the work reads and writes
// no further in the series it uses, so series shorter than the segment are never used past their
// ends.
inline std::size_t ShortestOf(std::initializer_list<const std::vector<float>*> series) {
    std::size_t n = series.size() ? (*series.begin())->size() : 0;
    for (const auto* s : series) n = std::min(n, s->size());
    return n;
}

// A whole-segment phasor series that the whole-series evaluation leaves in a slot and the
// default evaluation has not formed there: the segment, the channels whose samples the slot
// held, and for the direction check's loop (slots Ua and Ia) the two phases subtracted.
struct UnformedSeries {
    bool owed = false;
    int32_t segment = 0;
    std::array<uint8_t, 7> channels{};
    int loopFirst = -1;  // phase 0..2 of the loop's minuend, -1 for the slot's own signal
    int loopSecond = -1;
};

struct SegmentWork {
    // All of BufferLength entries once the report stage has obtained them.
    std::array<std::vector<float>, 4> ImpedanceMagnitude;
    std::array<std::vector<float>, kSignalSlots> SignalSamples;
    std::array<std::vector<float>, kSignalSlots> SignalRms;
    std::array<std::vector<float>, kSignalSlots> PhasorRe;
    std::array<std::vector<float>, kSignalSlots> PhasorIm;
    int32_t BufferLength = 0;
    // Of the segment in hand; written only by velkorn::lineanalysis::BeginSegment.
    int32_t SamplesPerCycle = 0;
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
    // Per slot, the series the whole-series evaluation would have left there last, and the
    // working samples from which such a series is formed when a later step reads it whole.
    std::array<UnformedSeries, kSignalSlots> Unformed{};
    std::array<std::vector<float>, 4> UnformedSamples;

    // Entries that every series of the work holds.
    std::size_t CommonLength() const {
        std::size_t n = SignalSamples[0].size();
        for (const auto* group : {&SignalSamples, &SignalRms, &PhasorRe, &PhasorIm})
            for (const auto& series : *group) n = std::min(n, series.size());
        for (const auto& series : ImpedanceMagnitude) n = std::min(n, series.size());
        return n;
    }
};
