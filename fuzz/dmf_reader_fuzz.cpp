// Fuzz target of the channel-model (.dmf) reader: the first two bytes choose the recording's
// analog and status channel counts, the rest is the .dmf file. The reader runs on a fresh
// recording and configuration; the model's invariants are checked afterwards.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "comtrade/recording.h"
#include "config/dmf_reader.h"
#include "config/recorder_config.h"
#include "fuzz_files.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// GBK names of status channels that the roles are read from: phase trips, three-pole trip,
// reclosure, a breaker position.
const char* const kStatusNames[] = {"A\xCF\xE0\xCC\xF8\xD5\xA2", "\xC8\xFD\xCC\xF8",
                                    "\xD6\xD8\xBA\xCF\xD5\xA2", "TRIP_B",
                                    "\xB6\xCF\xC2\xB7\xC6\xF7\xB7\xD6\xCE\xBB"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string path = WriteFuzzFile("REC.dmf", data + 2, size - 2);

    Recording r;
    // Up to 64 analog and 64 status channels; the top bit of a count byte asks for more
    // channels than the parameter tables hold, bit 6 of the first for a 1991 recording.
    const int analog = (data[0] & 0x3F) + ((data[0] & 0x80) ? kMaxAnalogParams : 0);
    const int status = (data[1] & 0x3F) + ((data[1] & 0x80) ? kMaxStatusChannels : 0);
    r.RevisionYear = (data[0] & 0x40) ? 1991 : 1999;
    r.AnalogCount = analog;
    r.StatusCount = status;
    r.ChannelCount = analog + status;
    if (r.ChannelCount > 0) {
        r.Channels = std::make_unique<ComtradeChannel[]>(static_cast<std::size_t>(r.ChannelCount));
        for (int i = analog; i < r.ChannelCount; ++i)
            r.Channels[static_cast<std::size_t>(i)].Name = kStatusNames[(i - analog) % 5];
    }
    auto config = std::make_unique<RecorderConfig>();
    const int32_t result = velkorn::config::ReadDmfConfiguration(path, r, *config);
    const RecorderConfig& c = *config;

    Check(result == 0 || result == VELKORN_E_SHORT || result == VELKORN_E_FORMAT);
    Check(c.UnitCount >= 0 && c.UnitCount <= kMaxUnits);
    Check(c.VoltageGroupCount >= 0 && c.VoltageGroupCount <= kMaxVoltageGroups);
    Check(c.TransformerCount >= 0 && c.TransformerCount <= kMaxTransformers);
    bool configured = c.TransformerCount > 0;
    for (int u = 0; u < c.UnitCount; ++u) {
        const MonitoredUnit& unit = c.Units[static_cast<std::size_t>(u)];
        Check(unit.name[sizeof unit.name - 1] == '\0');
        const int32_t count = c.UnitStatusCount[static_cast<std::size_t>(u)];
        Check(count >= 0 && count <= kMaxStatusChannels);
        if (unit.configured) {
            configured = true;
            // A configured unit names only channels of the recording and an existing group.
            for (int k = 0; k < 3; ++k)
                Check(unit.currentChannels[k] >= 1 && unit.currentChannels[k] <= analog);
            Check(unit.voltageGroupId >= 1 && unit.voltageGroupId <= c.VoltageGroupCount);
        }
        for (int i = 0; i < count; ++i) {
            const int32_t n = c.UnitStatusChannels[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)];
            Check(n >= 1 && n <= status);
        }
    }
    // Usable exactly when it gave a unit the analysis can take, or a transformer.
    Check((result == 0) == configured);
    for (int g = 0; g < c.VoltageGroupCount; ++g) {
        for (int k = 0; k < 3; ++k) {
            const int32_t n = c.VoltageGroups[static_cast<std::size_t>(g)].voltageChannels[k];
            Check(n >= 1 && n <= analog);
        }
    }
    return 0;
}
