#include "comtrade/data_reader.h"

namespace velkorn::comtrade {

// The caller's own sample arrays replace the scaled values (Raw keeps the file's integers):
// bytes for an entry marked -1 (a status channel), single-precision values otherwise. An
// entry without an array leaves its channel as loaded.
void ApplySampleOverride(const VelkornSampleOverride* sampleOverride, Recording& recording) {
    if (!sampleOverride || recording.SampleCount <= 0) return;
    for (int32_t j = 0; j < recording.ChannelCount; ++j) {
        const VelkornSampleOverride& entry = sampleOverride[j];
        if (!entry.samples) continue;
        float* values = recording.Channels[j].Values.get();
        recording.Channels[j].FirstValueChange = 1;
        if (entry.marker == -1) {
            const auto* bytes = static_cast<const uint8_t*>(entry.samples);
            for (int32_t i = 0; i < recording.SampleCount; ++i) values[i] = static_cast<float>(bytes[i]);
        } else {
            const auto* samples = static_cast<const float*>(entry.samples);
            for (int32_t i = 0; i < recording.SampleCount; ++i) values[i] = samples[i];
        }
    }
}

}  // namespace velkorn::comtrade
