#include "platform/gbk_field.h"

#include <cstring>

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

void CopyGbkField(char* dst, std::size_t capacity, std::string_view src) {
    if (dst == nullptr || capacity == 0) return;
    const std::size_t limit = capacity - 1;
    std::size_t n = 0;
    while (n < src.size()) {
        const auto c = static_cast<unsigned char>(src[n]);
        if (c == 0) break;  // the field is a C text: nothing after an embedded NUL survives
        const std::size_t width =
            (IsGbkLead(c) && n + 1 < src.size() && IsGbkTrail(static_cast<unsigned char>(src[n + 1]))) ? 2 : 1;
        if (n + width > limit) break;
        n += width;
    }
    if (n > 0) std::memcpy(dst, src.data(), n);  // an empty view may have no storage at all
    std::memset(dst + n, 0, capacity - n);
}
