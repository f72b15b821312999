// Fuzz target of the .inf recorder configuration reader: the first two bytes choose the
// recording's analog and status channel counts, the rest is the .inf file. The reader runs on
// a fresh context; the model's invariants are checked afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "interface/fault_analyzer.h"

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
    a->AnalogCount = analog;
    a->StatusCount = status;
    a->ChannelCount = analog + status;
    if (a->ChannelCount > 0) {
        a->Channels = std::make_unique<ComtradeChannel[]>(static_cast<std::size_t>(a->ChannelCount));
        for (int i = 0; i < a->ChannelCount; ++i)
            a->Channels[static_cast<std::size_t>(i)].Ratio = (data[0] & 0x40) ? 0.0f : 1000.0f;
    }
    a->InfPath = path;
    const int32_t result = a->ReadInfConfiguration();

    Check(result == 0 || result == 1);
    Check(a->UnitCount >= 0 && a->UnitCount <= kMaxUnits);
    Check(a->VoltageGroupCount >= 0 && a->VoltageGroupCount <= kMaxVoltageGroups);
    Check(a->TransformerCount >= 0 && a->TransformerCount <= kMaxTransformers);
    Check(a->GeneratorCount >= 0 && a->GeneratorCount <= kMaxGenerators);
    Check(a->ExcitationCount >= 0 && a->ExcitationCount <= kMaxExcitations);
    for (int u = 0; u < a->UnitCount; ++u) {
        const MonitoredUnit& unit = a->Units[static_cast<std::size_t>(u)];
        Check(unit.name[sizeof unit.name - 1] == '\0');
        Check(a->UnitStatusCount[static_cast<std::size_t>(u)] >= 0 &&
              a->UnitStatusCount[static_cast<std::size_t>(u)] <= kMaxStatusChannels);
        if (unit.configured) {
            // A configured unit names only channels of the recording and an existing group.
            for (int k = 0; k < 3; ++k)
                Check(unit.currentChannels[k] >= 1 && unit.currentChannels[k] <= analog);
            Check(unit.voltageGroupId >= 1 && unit.voltageGroupId <= a->VoltageGroupCount);
        }
        for (int i = 0; i < a->UnitStatusCount[static_cast<std::size_t>(u)]; ++i) {
            const int32_t n = a->UnitStatusChannels[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)];
            Check(n >= 1 && n <= status);
        }
    }
    for (int g = 0; g < a->VoltageGroupCount; ++g) {
        for (int k = 0; k < 3; ++k) {
            const int32_t n = a->VoltageGroups[static_cast<std::size_t>(g)].voltageChannels[k];
            Check(n >= 1 && n <= analog);
        }
    }
    return 0;
}
