// The configure command's path on arbitrary .CFG bytes: the channel table read from the .CFG
// alone, the proposed channel mapping, and the channel model written from it, which the
// library's channel-model reader must read back as one line on the mapped channels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel_mapping.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/recording.h"
#include "config/dmf_reader.h"
#include "config/recorder_config.h"
#include "config/unit_lookup.h"
#include "dmf_model_writer.h"
#include "fuzz_files.h"
#include "line_model.h"
#include "recording_channels.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasChannel(const std::vector<ChannelEntry>& channels, int number) {
    for (const ChannelEntry& c : channels) {
        if (c.number == number) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string cfg = WriteFuzzFile("REC.CFG", data, size);
    RecordingChannels channels;
    std::string error;
    if (!ReadRecordingChannels(cfg, channels, error)) return 0;

    // Every role the proposal fills is one of the analog channels; an empty one is named.
    const ChannelMapping proposed = ProposeChannelMapping(channels.analog);
    for (int role = 0; role < kMappedRoleCount; ++role) {
        const int number = proposed.channels[static_cast<std::size_t>(role)];
        Check(number == 0 ? !proposed.error.empty() : HasChannel(channels.analog, number));
    }
    if (!proposed.error.empty()) return 0;

    // The --channels text the command prints for the proposal gives the same mapping back.
    std::string option;
    for (int role = 0; role < kMappedRoleCount; ++role)
        option += std::string(role ? "," : "") + MappedRoleKey(role) + "=" +
                  std::to_string(proposed.channels[static_cast<std::size_t>(role)]);
    const ChannelMapping given = ParseChannelMapping(option, channels.analog);
    Check(given.error.empty() && given.channels == proposed.channels);

    LineModelFile model;
    model.lineName = "LINE_1";
    model.lengthKm = 50;
    model.r1 = 0.03, model.x1 = 0.4, model.r0 = 0.3, model.x0 = 1.2;
    FillLineModel(channels, proposed, model);
    const std::string text = FormatLineModel(model);

    // Read back against the same recording: the line on the mapped currents, its bus on the
    // mapped voltages, where the channel tables hold those channel numbers.
    Recording recording;
    Check(velkorn::comtrade::ReadConfiguration(cfg, recording) == 0);
    for (int number : proposed.channels) {
        if (number > kMaxAnalogParams) return 0;
    }
    RecorderConfig config;
    Check(velkorn::config::ReadDmfText(text, recording, config) == 0);
    Check(config.UnitCount == 1);
    const MonitoredUnit& unit = config.Units[0];
    Check(unit.configured);
    for (int k = 0; k < 3; ++k)
        Check(unit.currentChannels[k] == proposed.channels[static_cast<std::size_t>(kIa + k)]);
    const VoltageGroup* bus = velkorn::config::FindVoltageGroup(config, unit);
    Check(bus != nullptr);
    for (int k = 0; k < 3; ++k)
        Check(bus->voltageChannels[k] == proposed.channels[static_cast<std::size_t>(kUa + k)]);
    return 0;
}
