/*
 * Thin wrappers over the platform's code page functions; strnlen lets a field filling its whole
 * size do without a NUL.
 */
#include "text_encoding.h"

#include <cstring>

#include "platform/text_encodings.h"

std::string GbkFieldToUtf8(const char* field, size_t size) {
    return GbkToUtf8(std::string_view(field, strnlen(field, size)));
}

bool IsUtf8(std::string_view bytes) { return IsWellFormedUtf8(bytes); }

std::string DisplayText(std::string_view bytes) {
    return IsUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);
}
