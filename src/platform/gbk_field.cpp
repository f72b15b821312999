/*
 * Cuts the text at its first NUL and then at a whole character.
 */
#include "platform/gbk_field.h"

#include <cstring>

#include "platform/gbk_text.h"

void CopyGbkField(char* dst, std::size_t capacity, std::string_view src) {
    if (dst == nullptr || capacity == 0) return;
    const std::size_t nul = src.find('\0');
    if (nul != std::string_view::npos) src = src.substr(0, nul);
    // With capacity 4, two double-byte characters give n = 2 and two zero bytes.
    const std::size_t n = GbkPrefixLength(src, capacity - 1);
    if (n > 0) std::memcpy(dst, src.data(), n);  // an empty view may have no storage
    std::memset(dst + n, 0, capacity - n);
}
