// Byte-level text handling of the recorder's GBK files: ASCII letters, blanks and
// punctuation are single bytes; a double-byte character is a lead byte 0x81-0xFE followed by
// a trail byte 0x40-0xFE (not 0x7F). Trail bytes overlap ASCII letters and '[', '\', ']', so
// case folding and delimiter searches step over whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Width in bytes (1 or 2) of the character that starts at text[pos].
std::size_t GbkCharWidth(std::string_view text, std::size_t pos);
// Length of the longest prefix of text of at most maxBytes bytes that ends on a whole character.
std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes);
// Position of the first single-byte character c in text, or npos.
std::size_t GbkFind(std::string_view text, char c);
// ASCII letters upper-cased; double-byte characters unchanged.
std::string GbkUpper(std::string_view text);
// Equality with ASCII letters compared without regard to case.
bool GbkEqualNoCase(std::string_view a, std::string_view b);
// Upper-cases the ASCII letters in place; double-byte characters unchanged.
void UpperCaseGbk(std::string& text);
// The blanks a text-mode trim removes: space, tab, line feed, vertical tab, form feed, CR.
inline bool IsBlankByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Blanks removed at the start, at the end, or at both ends.
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);
