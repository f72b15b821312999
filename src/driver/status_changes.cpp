// The list of every state change of every switch channel of the recording, as pairs of a
// change away from the initial state and the return to it.
#include "driver/status_changes.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/c_format.h"
#include "platform/report_texts.h"

namespace {

// Low eight bits of a sample truncated to an integer; out-of-range values read as 0.
int32_t SwitchState(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int32_t>(v) & 0xFF;
}

// The first k in from .. samples-1 whose sample differs from the one before it (samples when
// none). A sample with the same bits as the one before has its state, so only the samples
// where the bits move are converted; runs of equal bits are passed over a block at a time.
int32_t NextValueChange(const float* v, int32_t from, int32_t samples) {
    constexpr int32_t kBlock = 64;
    int32_t k = from;
    while (k + kBlock <= samples && std::memcmp(v + k, v + k - 1, kBlock * sizeof(float)) == 0) k += kBlock;
    for (; k < samples; ++k)
        if (std::memcmp(v + k, v + k - 1, sizeof(float)) != 0) return k;
    return samples;
}

}  // namespace

namespace velkorn::driver {

std::vector<std::vector<int32_t>> FindStatusChanges(const Recording& recording) {
    // Only the changes themselves are kept.
    std::vector<std::vector<int32_t>> changes(static_cast<size_t>(std::max(recording.StatusCount, 0)));
    for (int32_t s = 0; s < recording.StatusCount && recording.Channels; ++s) {
        const int32_t c = recording.AnalogCount + s;
        if (c < 0 || c >= recording.ChannelCount) break;
        const ComtradeChannel& ch = recording.Channels[c];
        const int32_t samples = std::min(recording.SampleCount, ch.SampleCount);
        if (!ch.Values || samples < 1) continue;
        int32_t state = SwitchState(ch.Values[0]);
        // The readers know how far the channel's samples are those of sample 0.
        for (int32_t k = NextValueChange(ch.Values.get(), std::max(ch.FirstValueChange, 1), samples);
             k < samples; k = NextValueChange(ch.Values.get(), k + 1, samples)) {
            const int32_t v = SwitchState(ch.Values[k]);
            if (v == state) continue;
            changes[s].push_back(k);
            state = v;
        }
    }
    return changes;
}

int32_t SwitchStateAt(const Recording& recording, int32_t channel, int32_t sample) {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return 0;
    const ComtradeChannel& ch = recording.Channels[channel];
    if (!ch.Values || sample < 0 || sample >= std::min(recording.SampleCount, ch.SampleCount)) return 0;
    return SwitchState(ch.Values[sample]);
}

int32_t ListStatusChanges(const Recording& recording, std::FILE* f) {
    PrintC(f, "%s", report_text::kStatusListHeading);

    // The decision that nothing changed covers all channels, so they are collected before
    // anything is written.
    const std::vector<std::vector<int32_t>> changes = FindStatusChanges(recording);
    bool any = false;
    for (const std::vector<int32_t>& c : changes) any = any || !c.empty();
    if (!any) {
        PrintC(f, "%s", report_text::kStatusListNone);
        return 0;
    }
    PrintC(f, "\r\n");
    for (int32_t s = 0; s < recording.StatusCount; ++s) {
        if (changes[s].empty()) continue;
        const int32_t c = recording.AnalogCount + s;
        PrintC(f, report_text::kStatusChannelHeading, c + 1, recording.Channels[c].Name.c_str());
        for (size_t j = 0; j < changes[s].size(); ++j) {
            const int32_t k = changes[s][j];
            const double ms =
                recording.SampleTimes && k < recording.SampleCount ? recording.SampleTimes[k] * 0.001 : 0.0;
            PrintC(f, j % 2 == 0 ? report_text::kStatusChangeAway : report_text::kStatusChangeBack,
                   static_cast<int>(j / 2 + 1), ms, static_cast<long>(k));
        }
    }
    return 0;
}

}  // namespace velkorn::driver
