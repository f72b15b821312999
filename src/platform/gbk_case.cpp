/*
 * Upper-cases a copy of the text in one forward pass that steps over double-byte characters.
 */
#include "platform/gbk_case.h"

std::string UpperCaseGbk(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
            const auto t = static_cast<unsigned char>(out[i + 1]);
            if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
                // Bytes 0x81 0x61 stay unchanged here, although 0x61 alone is the letter 'a'.
                ++i;  // keep the double-byte character whole
                continue;
            }
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}
