/*
 * Settles which encoding a recording's names are in and rewrites them in place as GBK. Detection
 * has to come first, because the conversion leaves the names alone while the encoding is still
 * kAuto.
 */
#include "comtrade/cfg_text_encoding.h"

#include <string>

namespace velkorn::comtrade {

TextEncoding NamesEncoding(const Recording& recording, TextEncoding asked) {
    if (asked != TextEncoding::kAuto) return asked;
    // The names side by side, separated so that no character spans two of them.
    std::string all = recording.StationName + "\n" + recording.RecorderId;
    for (int32_t i = 0; recording.Channels && i < recording.ChannelCount; ++i) {
        const ComtradeChannel& c = recording.Channels[static_cast<std::size_t>(i)];
        all += "\n" + c.Name + "\n" + c.Phase + "\n" + c.Circuit;
    }
    return DetectTextEncoding(all);
}

// Meant to run once per recording: a second pass would read text that is already GBK as if it were
// still in `encoding`.
void ConvertNamesToGbk(Recording& recording, TextEncoding encoding) {
    if (encoding == TextEncoding::kGbk || encoding == TextEncoding::kAuto) return;
    const auto convert = [encoding](std::string& text) { text = GbkFromText(text, encoding); };
    convert(recording.StationName);
    convert(recording.RecorderId);
    for (int32_t i = 0; recording.Channels && i < recording.ChannelCount; ++i) {
        ComtradeChannel& c = recording.Channels[static_cast<std::size_t>(i)];
        convert(c.Name);
        convert(c.Phase);
        convert(c.Circuit);
    }
}

}  // namespace velkorn::comtrade
