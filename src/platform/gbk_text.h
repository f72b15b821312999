// Byte-level text handling of the recorder's GBK files: trimming blanks and upper-casing
// without ever touching the second byte of a double-byte character (which may fall in the
// ASCII letter range).
#pragma once

#include <string>
#include <string_view>

// True for the blanks a text-mode trim removes: space, tab, line feed, vertical tab, form
// feed, carriage return.
inline bool IsBlankByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

// Upper-cases the ASCII letters a..z in place; a GBK lead byte (0x81..0xFE) and the byte after
// it are left as they are.
void UpperCaseGbk(std::string& text);
