// Fuzz target of the .inf recorder configuration reader: the first two bytes choose the
// recording's analog and status channel counts, the rest is the .inf file. The reader runs on
// a fresh recording and configuration; the model's invariants are checked afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "comtrade/recording.h"
#include "config/inf_reader.h"
#include "config/recorder_config.h"

namespace {

const std::string& InfFile() {
    static const std::string path = [] {
        char name[] = "/tmp/velkorn_inf_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string& path = InfFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);

    Recording r;
    auto config = std::make_unique<RecorderConfig>();
    // Up to 64 analog and 64 status channels; the top bit of the first byte asks for more
    // channels than the parameter tables hold.
    const int analog = (data[0] & 0x3F) + ((data[0] & 0x80) ? kMaxAnalogParams : 0);
    const int status = (data[1] & 0x3F) + ((data[1] & 0x80) ? kMaxStatusChannels : 0);
    r.AnalogCount = analog;
    r.StatusCount = status;
    r.ChannelCount = analog + status;
    if (r.ChannelCount > 0) {
        r.Channels = std::make_unique<ComtradeChannel[]>(static_cast<std::size_t>(r.ChannelCount));
        for (int i = 0; i < r.ChannelCount; ++i)
            r.Channels[static_cast<std::size_t>(i)].Ratio = (data[0] & 0x40) ? 0.0f : 1000.0f;
    }
    const int32_t result = velkorn::config::ReadInfConfiguration(path, r, *config);
    const RecorderConfig& c = *config;

    Check(result == 0 || result == 1);
    Check(c.UnitCount >= 0 && c.UnitCount <= kMaxUnits);
    Check(c.VoltageGroupCount >= 0 && c.VoltageGroupCount <= kMaxVoltageGroups);
    Check(c.TransformerCount >= 0 && c.TransformerCount <= kMaxTransformers);
    Check(c.GeneratorCount >= 0 && c.GeneratorCount <= kMaxGenerators);
    Check(c.ExcitationCount >= 0 && c.ExcitationCount <= kMaxExcitations);
    for (int u = 0; u < c.UnitCount; ++u) {
        const MonitoredUnit& unit = c.Units[static_cast<std::size_t>(u)];
        Check(unit.name[sizeof unit.name - 1] == '\0');
        Check(c.UnitStatusCount[static_cast<std::size_t>(u)] >= 0 &&
              c.UnitStatusCount[static_cast<std::size_t>(u)] <= kMaxStatusChannels);
        if (unit.configured) {
            // A configured unit names only channels of the recording and an existing group.
            for (int k = 0; k < 3; ++k)
                Check(unit.currentChannels[k] >= 1 && unit.currentChannels[k] <= analog);
            Check(unit.voltageGroupId >= 1 && unit.voltageGroupId <= c.VoltageGroupCount);
        }
        for (int i = 0; i < c.UnitStatusCount[static_cast<std::size_t>(u)]; ++i) {
            const int32_t n = c.UnitStatusChannels[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)];
            Check(n >= 1 && n <= status);
        }
    }
    for (int g = 0; g < c.VoltageGroupCount; ++g) {
        for (int k = 0; k < 3; ++k) {
            const int32_t n = c.VoltageGroups[static_cast<std::size_t>(g)].voltageChannels[k];
            Check(n >= 1 && n <= analog);
        }
    }
    return 0;
}
