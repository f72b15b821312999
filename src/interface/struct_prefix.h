// The growable structures of the exports: the caller says in StructSize how much of one it
// knows, and the library fills no more than that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/gbk_field.h"
#include "velkorn.h"

namespace velkorn::interface {

// Copies the first StructSize bytes of full (of size bytes) to dest, whose StructSize the caller
// set, and sets dest's StructSize to what was filled. VELKORN_E_ARGUMENT when the caller's size
// cannot even hold the size field.
inline int32_t FillPrefix(void* dest, void* full, size_t size) {
    uint32_t want = 0;
    std::memcpy(&want, dest, sizeof want);
    if (want < sizeof want) return VELKORN_E_ARGUMENT;
    const uint32_t filled = static_cast<uint32_t>(std::min<size_t>(want, size));
    std::memcpy(full, &filled, sizeof filled);
    std::memmove(dest, full, filled);
    return VELKORN_OK;
}

// A NUL-terminated text field, cut between whole GBK characters.
inline void CopyText(char* field, size_t capacity, std::string_view text) {
    CopyGbkField(field, capacity, text);
}

}  // namespace velkorn::interface
