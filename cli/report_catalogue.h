// The library's report texts in UTF-8, from the one catalogue the library converts to GBK: the
// tool finds lines of a decoded report by the same captions the library writes.
#pragma once

namespace report_catalogue {
#define REPORT_TEXT(name, text) inline constexpr char name[] = text;
#include "platform/report_texts.def"
#undef REPORT_TEXT
}  // namespace report_catalogue
