// The library's own conversion of UTF-8 text to the GBK it keeps every name in: the XML
// recorder configuration (.dmf) is UTF-8, the configuration's names and the reports are GBK.
// The table is generated from one code page definition at build time, so every platform
// converts alike.
#pragma once

#include <string>
#include <string_view>

// GBK form of UTF-8 text. ASCII passes unchanged; a character that GBK cannot hold, and every
// byte that does not belong to a well-formed UTF-8 sequence, becomes '?'.
std::string GbkFromUtf8(std::string_view utf8);
