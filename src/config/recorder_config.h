// The recorder's own description of its channels, as the .inf or .ext reader leaves it: the
// monitored units with their status tables, the voltage groups, the channel parameters, the
// generator, transformer and excitation equipment, and the start channel and reason.
#pragma once

#include <array>
#include <cstdint>

#include "config/equipment_model.h"
#include "config/unit_model.h"

struct RecorderConfig {
    std::array<AnalogChannelParam, kMaxAnalogParams> AnalogParams{};
    std::array<int32_t, kMaxStatusChannels> StatusRoles{};
    int32_t StatusRolesComplete = 0;
    std::array<std::array<int32_t, kMaxStatusChannels>, kMaxUnits> UnitStatusRoles{};
    std::array<std::array<int32_t, kMaxStatusChannels>, kMaxUnits> UnitStatusChannels{};
    std::array<int32_t, kMaxUnits> UnitStatusCount{};
    int32_t UnitCount = 0;
    std::array<MonitoredUnit, kMaxUnits> Units{};
    int32_t VoltageGroupCount = 0;
    std::array<VoltageGroup, kMaxVoltageGroups> VoltageGroups{};
    int32_t UnitsPrescaled = 1;
    int32_t GeneratorCount = 0;
    std::array<GeneratorEntry, kMaxGenerators> Generators{};
    int32_t TransformerCount = 0;
    std::array<TransformerEntry, kMaxTransformers> Transformers{};
    int32_t ExcitationCount = 0;
    std::array<ExcitationEntry, kMaxExcitations> Excitations{};
    int32_t StartReason = 0;
    int32_t StartChannel = 0;
};
