// The text of a recording's .CFG as a person reads it: GBK by default; UTF-8 or a single-byte
// code page (CP1251, Latin-1) where the text is not GBK, recognised from the bytes or named by
// the user (--encoding). Names become UTF-8 for what the tool prints and writes in UTF-8.
#pragma once

#include <string>
#include <string_view>

enum class TextEncoding { kAuto, kGbk, kUtf8, kCp1251, kLatin1 };

// "auto", "gbk" (also gb2312, gb18030, cp936), "utf-8" (utf8), "cp1251" (windows-1251),
// "latin1" (iso-8859-1); any letter case. False for another name.
bool ParseTextEncoding(std::string_view name, TextEncoding& encoding);
// "GBK", "UTF-8", "CP1251", "Latin-1".
const char* TextEncodingName(TextEncoding encoding);

// True when every byte above 0x7F starts a GBK character that converts.
bool IsValidGbk(std::string_view bytes);

// The encoding of a whole .CFG text: UTF-8 when it holds a multi-byte UTF-8 sequence and is
// well-formed UTF-8 throughout; else GBK when it is valid GBK; else CP1251 when its high bytes
// mostly stand together (Cyrillic words), Latin-1 when they stand alone between ASCII letters.
TextEncoding DetectTextEncoding(std::string_view text);

// UTF-8 form of text in the given encoding (kAuto: as detected on the text itself).
std::string RecordingTextToUtf8(std::string_view text, TextEncoding encoding);
