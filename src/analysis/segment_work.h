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

    // Entries that every series of the work holds.
    std::size_t CommonLength() const {
        std::size_t n = SignalSamples[0].size();
        for (const auto* group : {&SignalSamples, &SignalRms, &PhasorRe, &PhasorIm})
            for (const auto& series : *group) n = std::min(n, series.size());
        for (const auto& series : ImpedanceMagnitude) n = std::min(n, series.size());
        return n;
    }
};
