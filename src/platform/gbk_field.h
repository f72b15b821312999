// Copying a GBK text into a fixed-size, NUL-terminated field of the recorder configuration
// model (unit names, unit texts). A text longer than the field is cut, but never between the
// two bytes of a double-byte character, so a cut name still shows as whole characters.
#pragma once

#include <cstddef>
#include <string_view>

// Copies at most capacity - 1 bytes of src into dst, stopping early rather than splitting a
// double-byte character (lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than
// 0x7F); always NUL-terminates and zero-fills the rest of the field. Capacity 0 writes nothing.
void CopyGbkField(char* dst, std::size_t capacity, std::string_view src);
