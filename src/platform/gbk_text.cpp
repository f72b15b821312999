/*
 * Walks GBK text one whole character at a time, so that a trail byte is not taken for an ASCII
 * letter or delimiter. GbkCharWidth decides each step, and the prefix, search, case and comparison
 * loops advance by its answer. A walk has to begin on a character boundary, because many trail
 * bytes also lie in the lead-byte range.
 */
#include "platform/gbk_text.h"

namespace {

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::size_t GbkCharWidth(std::string_view text, std::size_t pos) {
    // A lead byte at the end of the text, or before an invalid trail byte, counts as one byte, so
    // a walk still advances and never passes the end.
    if (pos + 1 < text.size() && IsLead(static_cast<unsigned char>(text[pos])) &&
        IsTrail(static_cast<unsigned char>(text[pos + 1]))) {
        return 2;
    }
    return 1;
}

std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes) {
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t width = GbkCharWidth(text, n);
        if (n + width > maxBytes) break;
        n += width;
    }
    return n;
}

std::size_t GbkFind(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); i += GbkCharWidth(text, i)) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

void UpperCaseGbk(std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width = GbkCharWidth(text, i);
        if (width == 1) text[i] = UpperAscii(text[i]);
        i += width;
    }
}

std::string GbkUpper(std::string_view text) {
    std::string out(text);
    UpperCaseGbk(out);
    return out;
}

bool GbkEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t width = GbkCharWidth(a, i);
        // Equal widths at each step keep the one index on a character boundary in both texts.
        if (width != GbkCharWidth(b, i)) return false;
        if (width == 1) {
            if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;
        }
        i += width;
    }
    return true;
}

std::string_view TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlankByte(text[i])) ++i;
    return text.substr(i);
}

// Stepping back by single bytes is sound here: every blank lies below 0x40, the lowest trail byte.
std::string_view TrimRightBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlankByte(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string_view TrimBlanks(std::string_view text) { return TrimRightBlanks(TrimLeftBlanks(text)); }
