// The text of a recording's .CFG as a person reads it: GBK by default; UTF-8 or a single-byte
// code page (CP1251, Latin-1) where the text is not GBK (platform/text_encodings.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/text_encodings.h"

// UTF-8 form of text in the given encoding (kAuto: as detected on the text itself).
std::string RecordingTextToUtf8(std::string_view text, TextEncoding encoding);

// The command line's --encoding, when given, for the library's reading of the .CFG
// (VELKORN_CFG_ENCODING); false with a message when the name is not one it knows.
bool ApplyEncodingOption(const char* command, const std::string* name, std::string& error);
