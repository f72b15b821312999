// The working series of the segment in hand: the eight signal slots with their phasors and RMS
// series, the four impedance magnitudes, the channels bound to the slots, and the segment's
// samples per cycle and length.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The eight analysed signals of a segment: three bus voltages, the summed zero-sequence
// voltage, three phase currents and the summed zero-sequence current.
enum SignalSlot : int { kUa = 0, kUb, kUc, kU0sum, kIa, kIb, kIc, kI0sum, kSignalSlots };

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
};
