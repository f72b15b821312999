#include "platform/gbk_text.h"

std::string_view TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlankByte(text[i])) ++i;
    return text.substr(i);
}

std::string_view TrimRightBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlankByte(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string_view TrimBlanks(std::string_view text) { return TrimRightBlanks(TrimLeftBlanks(text)); }

void UpperCaseGbk(std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE) {
            ++i;  // skip the trail byte of a double-byte character
        } else if (c >= 'a' && c <= 'z') {
            text[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
}
