/*
 * Converts UTF-8 to GBK in one pass: ASCII is copied, and other characters are decoded to a code
 * point and looked up in a table by binary search. Input that cannot be decoded or has no GBK form
 * yields '?', so the conversion runs to the end and reports no error.
 */
#include "platform/utf8_to_gbk.h"

#include <algorithm>
#include <cstdint>

#include "platform/gbk_encoding_table.h"

namespace {

// Decodes the UTF-8 sequence at text[pos]: its code point and length, or length 0 when the
// bytes there form no well-formed sequence (overlong forms, surrogates and values beyond
// U+10FFFF included).
struct Decoded {
    uint32_t codePoint = 0;
    std::size_t length = 0;
};

Decoded DecodeAt(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    uint32_t code = 0, least = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return {};
    }
    // pos is below the size here, so the subtraction cannot wrap.
    if (text.size() - pos < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

// GBK bytes of a code point above ASCII, or 0 when GBK cannot hold it.
uint16_t GbkOf(uint32_t codePoint) {
    if (codePoint > 0xFFFF) return 0;
    const gbk_table::Entry* begin = gbk_table::kEntries;
    const gbk_table::Entry* end = begin + gbk_table::kEntryCount;
    // The search needs kEntries in ascending order of codePoint.
    const gbk_table::Entry* found = std::lower_bound(
        begin, end, codePoint, [](const gbk_table::Entry& e, uint32_t c) { return e.codePoint < c; });
    return found != end && found->codePoint == codePoint ? found->gbk : 0;
}

}  // namespace

std::string GbkFromUtf8(std::string_view utf8) {
    std::string gbk;
    // The result is never longer than the input: a sequence of two or more bytes gives at most
    // two, a bad byte one.
    gbk.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            gbk += static_cast<char>(c);
            ++pos;
            continue;
        }
        const Decoded d = DecodeAt(utf8, pos);
        if (d.length == 0) {
            gbk += '?';
            ++pos;
            continue;
        }
        pos += d.length;
        const uint16_t code = GbkOf(d.codePoint);
        if (code == 0) {
            gbk += '?';
        } else {
            gbk += static_cast<char>(code >> 8);
            gbk += static_cast<char>(code & 0xFF);
        }
    }
    return gbk;
}
