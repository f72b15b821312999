// Copying recorder texts (GBK) into the fixed character fields of the configuration records.
#pragma once

#include <cstddef>
#include <string_view>

// Copies src into dst[capacity]: at most capacity - 1 bytes, never half of a double-byte GBK
// character (lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than 0x7F), always
// NUL-terminated, the rest of the field zero-filled. Copying stops at a NUL byte of src.
// A capacity of 0 writes nothing.
void CopyGbkField(char* dst, std::size_t capacity, std::string_view src);
