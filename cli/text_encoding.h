// Text shown to a person: the recording's GBK bytes converted to UTF-8 (the files on disk stay GBK).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/code_page.h"

// A fixed-size NUL-terminated GBK field of a record, as UTF-8.
std::string GbkFieldToUtf8(const char* field, size_t size);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// Bytes the user gave (a path): kept when they are UTF-8, otherwise read as GBK.
std::string DisplayText(std::string_view bytes);
