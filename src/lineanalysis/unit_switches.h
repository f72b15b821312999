// The switch channels of a unit: for each role its analyses read (phase trips, three-phase trip,
// reclose command, breaker position contacts), the recorded status channel and its reference
// state at the recording's first sample.
#pragma once

#include <array>
#include <cstdint>

#include "comtrade/recording.h"
#include "config/recorder_config.h"

namespace velkorn::lineanalysis {

enum SwitchSlot : int {
    kSwitchTripA,
    kSwitchTripB,
    kSwitchTripC,
    kSwitchTripABC,
    kSwitchReclose,
    kSwitchBreaker42,
    kSwitchBreaker43,
    kSwitchBreaker44,
    kSwitchBreaker45,
    kSwitchBreaker46,
    kSwitchBreaker47,
    kSwitchSlots
};

struct SwitchChannel {
    int32_t channel = -1;   // position in the recording's Channels, -1 = none
    int32_t reference = 0;  // state at the first sample of the first segment
};

struct UnitSwitches {
    std::array<SwitchChannel, kSwitchSlots> slots{};

    // The first position of the segment at which the slot's channel leaves its reference state
    // (from position `from` on for the departure), or 0; 0 for a slot without a channel.
    int32_t ChangeOf(const Recording& recording, int slot, int32_t segment) const;
    int32_t DepartureOf(const Recording& recording, int slot, int32_t segment, int32_t from) const;
    // ChangeOf for the segment's first fault (from 0), DepartureOf from `from` for a later one.
    int32_t ChangeFrom(const Recording& recording, int slot, int32_t segment, int32_t from) const;

    // The protection's phase trip in the segment: the earliest change of the phase-trip contacts
    // (position 0 when none changed) with the phase bits of every contact that changed.
    struct PhaseTrip {
        int32_t position = 0;
        int32_t phases = 0;
    };
    PhaseTrip PhaseTripOf(const Recording& recording, int32_t segment, int32_t from = 0) const;
};

// Each role's channel found among the status channels by its own channel number; a later entry
// of a role replaces an earlier one, and an entry whose channel is not recorded is passed over.
UnitSwitches ResolveUnitSwitches(const Recording& recording, const RecorderConfig& config, int32_t unitIndex);

}  // namespace velkorn::lineanalysis
