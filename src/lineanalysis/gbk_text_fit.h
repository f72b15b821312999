// Copies GBK text into a fixed field of the result records without splitting a character.
#pragma once

#include <cstddef>

// Copies as many whole characters of text (a lead byte 0x81..0xFE with its trail byte, or one
// single byte) as fit into capacity - 1 bytes, then a NUL; the rest of the field is zeroed.
void FitGbkText(char* field, size_t capacity, const char* text);
