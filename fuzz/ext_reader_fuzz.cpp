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

#include "comtrade/recording.h"
#include "config/ext_reader.h"
#include "config/recorder_config.h"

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

    Recording r;
    r.AnalogCount = shape & 0x0F;
    r.StatusCount = (shape >> 4) & 0x03;
    r.ChannelCount = (shape & 0x40) ? r.AnalogCount / 2 : r.AnalogCount + r.StatusCount;
    if (!(shape & 0x80)) {
        r.Channels = std::make_unique<ComtradeChannel[]>(static_cast<size_t>(r.ChannelCount));
        for (int32_t i = 0; i < r.ChannelCount; ++i)
            r.Channels[static_cast<size_t>(i)].Unit = (i % 2) ? "A" : "KV";
    }
    auto config = std::make_unique<RecorderConfig>();
    velkorn::config::ReadExtConfiguration(ScratchPath(), r, *config);
    return 0;
}
