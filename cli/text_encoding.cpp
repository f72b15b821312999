/*
 * Decides how bytes become displayable UTF-8: what passes a strict UTF-8 check is kept, the rest
 * is converted from GBK.
 */
#include "text_encoding.h"

#include <cerrno>
#include <cstring>
#include <vector>

// strnlen stops at size, so a field filled to its last byte without a NUL is not read past its
// end.
std::string GbkFieldToUtf8(const char* field, size_t size) {
    return GbkToUtf8(std::string_view(field, strnlen(field, size)));
}

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra;
        unsigned min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= bytes.size()) return false;
        unsigned code = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and codes
        // above 0x10FFFF are refused as well.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string DisplayText(std::string_view bytes) {
    return IsUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);
}
