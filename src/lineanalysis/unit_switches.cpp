/*
 * Turns a unit's configured status entries into a fixed table of slots, then answers from that
 * table where in a segment a contact leaves its starting state. ResolveUnitSwitches has to run
 * first, since it stores the channel and the reference state that the queries compare against. A
 * slot left without a channel yields 0, the same answer as no change.
 */
#include "lineanalysis/unit_switches.h"

#include <algorithm>

#include "analysis/fault_types.h"
#include "lineanalysis/sample_access.h"

namespace velkorn::lineanalysis {
namespace {

int SlotOfRole(int32_t role) {
    switch (role) {
        case kRoleTripA:
            return kSwitchTripA;
        case kRoleTripB:
            return kSwitchTripB;
        case kRoleTripC:
            return kSwitchTripC;
        case kRoleTripABC:
            return kSwitchTripABC;
        case kRoleReclose:
            return kSwitchReclose;
        case kRoleTripSinglePhase:
            return kSwitchBreaker42;
        case kRoleBreaker43:
            return kSwitchBreaker43;
        case kRoleBreaker44:
            return kSwitchBreaker44;
        case kRoleBreaker45:
            return kSwitchBreaker45;
        case kRoleBreaker46:
            return kSwitchBreaker46;
        case kRoleBreaker47:
            return kSwitchBreaker47;
        default:
            // A negative slot makes ResolveUnitSwitches pass over the entry.
            return -1;
    }
}

}  // namespace

int32_t UnitSwitches::ChangeOf(const Recording& recording, int slot, int32_t segment) const {
    const SwitchChannel& s = slots[slot];
    return s.channel < 0 ? 0 : FindStatusChange(recording, s.channel, segment, s.reference);
}

int32_t UnitSwitches::DepartureOf(const Recording& recording, int slot, int32_t segment, int32_t from) const {
    const SwitchChannel& s = slots[slot];
    return s.channel < 0 ? 0 : FindStatusDeparture(recording, s.channel, segment, s.reference, from);
}

int32_t UnitSwitches::ChangeFrom(const Recording& recording, int slot, int32_t segment, int32_t from) const {
    return from <= 0 ? ChangeOf(recording, slot, segment) : DepartureOf(recording, slot, segment, from);
}

UnitSwitches::PhaseTrip UnitSwitches::PhaseTripOf(const Recording& recording, int32_t segment,
                                                  int32_t from) const {
    static const int32_t kTripBits[3] = {kPhaseBitA, kPhaseBitB, kPhaseBitC};
    PhaseTrip trip;
    // The trip slots follow one another in SwitchSlot, so kSwitchTripA + q runs in step with
    // kTripBits. With A changing at 120, B not at all and C at 95, phases holds the bits of A and
    // C and position ends at 95.
    for (int q = 0; q < 3; ++q) {
        const int32_t p = ChangeFrom(recording, kSwitchTripA + q, segment, from);
        if (p == 0) continue;
        trip.phases |= kTripBits[q];
        if (trip.position == 0 || p < trip.position) trip.position = p;
    }
    return trip;
}

UnitSwitches ResolveUnitSwitches(const Recording& recording, const RecorderConfig& config,
                                 int32_t unitIndex) {
    UnitSwitches switches;
    if (unitIndex < 0 || unitIndex >= kMaxUnits) return switches;
    // A negative count becomes 0, and one that is too large stops at kMaxStatusChannels.
    const int32_t entries = std::clamp(config.UnitStatusCount[unitIndex], 0, kMaxStatusChannels);
    for (int32_t e = 0; e < entries; ++e) {
        const int slot = SlotOfRole(config.UnitStatusRoles[unitIndex][e]);
        if (slot < 0) continue;
        const int32_t channel = ResolveStatusChannel(recording, config.UnitStatusChannels[unitIndex][e]);
        // Leaving before the write keeps an earlier entry of the same role when this one's channel
        // is not found.
        if (channel < 0) continue;
        switches.slots[slot] = {channel, InitialStatusState(recording, channel)};
    }
    return switches;
}

}  // namespace velkorn::lineanalysis
