// Fuzz target of the extended configuration reader. The first input byte shapes the recording
// the file is read against (its analog and status channel counts, a channel table shorter than
// the analog count claims, or none at all); the rest is the .ext file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/fault_analyzer.h"

namespace {

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velkorn-ext-fuzz-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t shape = data[0];
    std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f) std::abort();
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    auto a = std::make_unique<CFaultAnalyzer>();
    a->recording.AnalogCount = shape & 0x0F;
    a->recording.StatusCount = (shape >> 4) & 0x03;
    a->recording.ChannelCount =
        (shape & 0x40) ? a->recording.AnalogCount / 2 : a->recording.AnalogCount + a->recording.StatusCount;
    if (!(shape & 0x80)) {
        a->recording.Channels =
            std::make_unique<ComtradeChannel[]>(static_cast<size_t>(a->recording.ChannelCount));
        for (int32_t i = 0; i < a->recording.ChannelCount; ++i) {
            a->recording.Channels[static_cast<size_t>(i)].Unit = (i % 2) ? "A" : "KV";
        }
    }
    a->paths.ExtPath = ScratchPath();
    a->ReadExtConfiguration();
    return 0;
}
