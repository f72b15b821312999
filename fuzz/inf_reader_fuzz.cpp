// Fuzz target of the .inf recorder configuration reader: the first two bytes choose the
// recording's analog and status channel counts, the rest is the .inf file. The reader runs on
// a fresh context; the model's invariants are checked afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/fault_analyzer.h"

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

    auto a = std::make_unique<CFaultAnalyzer>();
    // Up to 64 analog and 64 status channels; the top bit of the first byte asks for more
    // channels than the parameter tables hold.
    const int analog = (data[0] & 0x3F) + ((data[0] & 0x80) ? kMaxAnalogParams : 0);
    const int status = (data[1] & 0x3F) + ((data[1] & 0x80) ? kMaxStatusChannels : 0);
    a->recording.AnalogCount = analog;
    a->recording.StatusCount = status;
    a->recording.ChannelCount = analog + status;
    if (a->recording.ChannelCount > 0) {
        a->recording.Channels =
            std::make_unique<ComtradeChannel[]>(static_cast<std::size_t>(a->recording.ChannelCount));
        for (int i = 0; i < a->recording.ChannelCount; ++i)
            a->recording.Channels[static_cast<std::size_t>(i)].Ratio = (data[0] & 0x40) ? 0.0f : 1000.0f;
    }
    a->paths.InfPath = path;
    const int32_t result = a->ReadInfConfiguration();

    Check(result == 0 || result == 1);
    Check(a->config.UnitCount >= 0 && a->config.UnitCount <= kMaxUnits);
    Check(a->config.VoltageGroupCount >= 0 && a->config.VoltageGroupCount <= kMaxVoltageGroups);
    Check(a->config.TransformerCount >= 0 && a->config.TransformerCount <= kMaxTransformers);
    Check(a->config.GeneratorCount >= 0 && a->config.GeneratorCount <= kMaxGenerators);
    Check(a->config.ExcitationCount >= 0 && a->config.ExcitationCount <= kMaxExcitations);
    for (int u = 0; u < a->config.UnitCount; ++u) {
        const MonitoredUnit& unit = a->config.Units[static_cast<std::size_t>(u)];
        Check(unit.name[sizeof unit.name - 1] == '\0');
        Check(a->config.UnitStatusCount[static_cast<std::size_t>(u)] >= 0 &&
              a->config.UnitStatusCount[static_cast<std::size_t>(u)] <= kMaxStatusChannels);
        if (unit.configured) {
            // A configured unit names only channels of the recording and an existing group.
            for (int k = 0; k < 3; ++k)
                Check(unit.currentChannels[k] >= 1 && unit.currentChannels[k] <= analog);
            Check(unit.voltageGroupId >= 1 && unit.voltageGroupId <= a->config.VoltageGroupCount);
        }
        for (int i = 0; i < a->config.UnitStatusCount[static_cast<std::size_t>(u)]; ++i) {
            const int32_t n =
                a->config.UnitStatusChannels[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)];
            Check(n >= 1 && n <= status);
        }
    }
    for (int g = 0; g < a->config.VoltageGroupCount; ++g) {
        for (int k = 0; k < 3; ++k) {
            const int32_t n = a->config.VoltageGroups[static_cast<std::size_t>(g)].voltageChannels[k];
            Check(n >= 1 && n <= analog);
        }
    }
    return 0;
}
