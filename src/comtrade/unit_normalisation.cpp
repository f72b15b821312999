#include "comtrade/unit_normalisation.h"

#include <algorithm>
#include <cmath>

namespace velkorn::comtrade {
namespace {

void ScaleChannel(ComtradeChannel& ch, int32_t samples, float m) {
    ch.A = m * ch.A;
    ch.B = m * ch.B;
    if (float* v = ch.Values.get())
        for (int32_t i = 0; i < samples; ++i) v[i] *= m;
}

}  // namespace

// Brings the analog channels to secondary volts and amperes. A 1999-form recording rates each
// channel itself (primary/secondary ratings and the P flag); an older one gives only a unit
// text, and the transformer ratios come from the extended configuration when it says that the
// values are not yet scaled.
void NormaliseChannelUnits(int32_t unitsPrescaled, Recording& recording) {
    if (!recording.Channels) return;
    const int32_t analog = std::min(recording.AnalogCount, recording.ChannelCount);
    const int32_t samples = std::max(recording.SampleCount, 0);
    if (recording.RevisionYear >= 1999) {
        for (int32_t j = 0; j < analog; ++j) {
            ComtradeChannel& ch = recording.Channels[j];
            const float g = ch.Primary / ch.Secondary;
            // A channel without a usable rating (zero or missing) keeps its values as read.
            if (!std::isfinite(g) || g == 0.0f) continue;
            if (ch.VoltageRatio == 0.0f) ch.VoltageRatio = g;
            if (ch.CurrentRatio == 0.0f) ch.CurrentRatio = g;
            if (ch.PsFlag != 1) continue;
            ch.A = ch.A / g;
            ch.B = ch.B / g;
            if (float* v = ch.Values.get())
                for (int32_t i = 0; i < samples; ++i) v[i] = v[i] / g;
        }
        return;
    }
    if (unitsPrescaled != 0) return;
    for (int32_t j = 0; j < analog; ++j) {
        ComtradeChannel& ch = recording.Channels[j];
        if (ch.Kind == kChannelVoltage) {
            if (ch.Unit == "KV") {
                ch.Unit = "V";
                ScaleChannel(ch, samples, static_cast<float>(ch.VoltageRatio * 0.001));
            } else if (ch.Unit == "MV") {
                ch.Unit = "V";
                ScaleChannel(ch, samples, static_cast<float>(ch.VoltageRatio * 0.000001));
            }
        } else if (ch.Kind == kChannelCurrent) {
            if (ch.Unit == "KA") {
                ch.Unit = "A";
                ScaleChannel(ch, samples, static_cast<float>(ch.CurrentRatio * 0.001));
            } else if (ch.Unit == "MA") {
                ch.Unit = "A";
                ScaleChannel(ch, samples, static_cast<float>(ch.CurrentRatio * 1000.0));
            }
        }
    }
}

}  // namespace velkorn::comtrade
