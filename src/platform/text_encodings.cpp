/*
 * Recognises a text's encoding from its bytes or from a name, and turns the text into GBK or
 * UTF-8. Detection runs the two well-formedness checks first and weighs the pattern of high bytes
 * when they do not settle the matter. Single-byte text is mapped to code points, written as UTF-8
 * and then passed to GbkFromUtf8, so it needs no GBK table of its own. The environment variable is
 * parsed with the same list of names as a caller's string. No state is kept between calls.
 */
#include "platform/text_encodings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/utf8_to_gbk.h"

namespace {

// Code points of CP1251's bytes 0x80 to 0xBF ('?' for 0x98, which it leaves unassigned); 0xC0
// to 0xFF are U+0410 to U+044F.
const uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x003F, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Handles code points up to U+FFFF, in one, two or three bytes; the values from Latin-1 and CP1251
// stay below that. U+0430 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x30 = 0xB0.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Only `a` is folded, so `b` must be in lower case, as the entries of names[] are. Both must end
// together: "gb" does not match "gbk".
bool EqualNoCase(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return i == a.size() && !b[i];
}

bool High(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

bool ParseTextEncoding(std::string_view name, TextEncoding& encoding) {
    struct Name {
        const char* name;
        TextEncoding encoding;
    };
    static const Name names[] = {
        {"auto", TextEncoding::kAuto},           {"gbk", TextEncoding::kGbk},
        {"gb2312", TextEncoding::kGbk},          {"gb18030", TextEncoding::kGbk},
        {"cp936", TextEncoding::kGbk},           {"utf-8", TextEncoding::kUtf8},
        {"utf8", TextEncoding::kUtf8},           {"cp1251", TextEncoding::kCp1251},
        {"windows-1251", TextEncoding::kCp1251}, {"latin1", TextEncoding::kLatin1},
        {"latin-1", TextEncoding::kLatin1},      {"iso-8859-1", TextEncoding::kLatin1}};
    for (const Name& n : names) {
        if (EqualNoCase(name, n.name)) {
            // Written only on a match, so the caller's default survives an unknown name.
            encoding = n.encoding;
            return true;
        }
    }
    return false;
}

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kAuto:
            return "auto";
        case TextEncoding::kUtf8:
            return "UTF-8";
        case TextEncoding::kCp1251:
            return "CP1251";
        case TextEncoding::kLatin1:
            return "Latin-1";
        default:
            return "GBK";
    }
}

bool IsWellFormedGbk(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) continue;
        if (c == 0x80 || c == 0xFF || i + 1 >= bytes.size()) return false;
        // Stepping over the trail here keeps it from being read as a lead or as ASCII in the next
        // round; it may be as low as 0x40.
        const unsigned char t = static_cast<unsigned char>(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
    }
    return true;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra;
        unsigned least;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, least = 0x10000;
        } else {
            return false;
        }
        // The sequence would run past the end: a text cut inside a character is not well-formed.
        if (i + extra >= bytes.size()) return false;
        // Keeps the lead's payload bits: mask 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
        unsigned code = c & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3Fu);
        }
        // `least` refuses overlong forms: C0 AF decodes to 0x2F, below 0x80.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

TextEncoding DetectTextEncoding(std::string_view text) {
    const auto lower = [&](std::size_t i) { return i < text.size() && text[i] >= 'a' && text[i] <= 'z'; };
    bool high = false, insideWord = false;
    std::size_t run = 0, longestRun = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!High(text[i])) {
            run = 0;
            continue;
        }
        high = true;
        longestRun = std::max(longestRun, ++run);
        // An accented letter inside a word of ASCII letters ("Oscil\xF3grafo"); in GBK a
        // lead byte there would need a rare character whose trail byte is a lower-case letter.
        if (i > 0 && lower(i - 1) && lower(i + 1)) insideWord = true;
    }
    if (!high) return TextEncoding::kGbk;
    // UTF-8 must be tried before GBK, since its bytes can form GBK pairs too: C3 A9 passes both
    // checks.
    if (IsWellFormedUtf8(text)) return TextEncoding::kUtf8;
    // "Oscil\xF3grafo" passes the GBK check with the pair F3 67, yet insideWord sends it on; its
    // longest run is 1, so it ends as Latin-1.
    if (IsWellFormedGbk(text) && !insideWord) return TextEncoding::kGbk;
    // Cyrillic words are runs of high bytes; Latin accents stand one or two together.
    return longestRun >= 3 ? TextEncoding::kCp1251 : TextEncoding::kLatin1;
}

std::string Utf8FromCodePage(std::string_view text, TextEncoding encoding) {
    if (encoding != TextEncoding::kCp1251 && encoding != TextEncoding::kLatin1) return std::string(text);
    std::string out;
    // Two bytes are enough for Latin-1 and Cyrillic letters; a character such as U+20AC takes
    // three, and the string then grows if it must.
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // In CP1251, 0xE0 becomes 0x410 + 0x20 = U+0430, and 0x80 takes the table's first entry,
        // U+0402.
        const unsigned code = c < 0x80 || encoding == TextEncoding::kLatin1 ? c
                              : c >= 0xC0                                   ? 0x410u + (c - 0xC0u)
                                                                            : kCp1251High[c - 0x80];
        AppendUtf8(out, code);
    }
    return out;
}

std::string GbkFromText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return GbkFromUtf8(text);
        case TextEncoding::kCp1251:
        case TextEncoding::kLatin1:
            return GbkFromUtf8(Utf8FromCodePage(text, encoding));
        // GBK, and kAuto as well: nothing is detected here, so the caller settles the encoding
        // first.
        default:
            return std::string(text);
    }
}

TextEncoding CfgEncodingFromEnvironment() {
    TextEncoding encoding = TextEncoding::kAuto;
    const char* named = std::getenv("VELKORN_CFG_ENCODING");
    if (!named || !ParseTextEncoding(named, encoding)) return TextEncoding::kAuto;
    return encoding;
}
