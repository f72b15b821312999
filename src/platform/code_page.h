// Conversions between the recorder's GBK text (code page 936) and UTF-8, for the programs
// around the library: the tool shows names to a person in UTF-8, the synthesiser writes the
// names it is given in UTF-8 as GBK. The library itself never transcodes.
#pragma once

#include <string>
#include <string_view>

// UTF-8 form of GBK text; each byte that does not start a convertible character shows as '?'.
std::string GbkToUtf8(std::string_view gbk);
// GBK form of UTF-8 text into gbk; false (gbk unspecified) when a character has no GBK form or
// the text is not UTF-8.
bool Utf8ToGbk(std::string_view utf8, std::string& gbk);
