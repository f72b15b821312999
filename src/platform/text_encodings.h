// The encodings a recording's .CFG text comes in: GBK, the recorder family's own and the
// default; UTF-8; or a single-byte code page (CP1251 for Cyrillic, Latin-1). Recognised from
// the bytes of the whole text, or named by the caller (the VELKORN_CFG_ENCODING environment
// variable, the tool's --encoding). Text in another encoding than GBK is converted to GBK for
// the library's files (a character GBK cannot hold becomes '?') and to UTF-8 for display.
#pragma once

#include <string>
#include <string_view>

enum class TextEncoding { kAuto, kGbk, kUtf8, kCp1251, kLatin1 };

// "auto", "gbk" (gb2312, gb18030, cp936), "utf-8" (utf8), "cp1251" (windows-1251), "latin1"
// (latin-1, iso-8859-1); any letter case. False for another name.
bool ParseTextEncoding(std::string_view name, TextEncoding& encoding);
// "GBK", "UTF-8", "CP1251", "Latin-1" ("auto" for kAuto).
const char* TextEncodingName(TextEncoding encoding);

// True when every byte above 0x7F belongs to a GBK double-byte character (lead 0x81-0xFE,
// trail 0x40-0xFE but 0x7F).
bool IsWellFormedGbk(std::string_view bytes);
// True when the bytes are well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view bytes);

// The encoding of a whole text: GBK when it is ASCII; UTF-8 when it is well-formed UTF-8;
// else GBK when it is well-formed GBK and no high byte stands between two lower-case ASCII
// letters (an accented letter inside a Latin word); else CP1251 when three or more high bytes
// stand together (a Cyrillic word), Latin-1 when not. Latin-1 whose every accented letter pairs
// into a GBK character reads as GBK: it needs its encoding named.
TextEncoding DetectTextEncoding(std::string_view text);

// UTF-8 form of CP1251 or Latin-1 text (other encodings: the text unchanged).
std::string Utf8FromCodePage(std::string_view text, TextEncoding encoding);
// GBK form of text in the given encoding (not kAuto): GBK unchanged; UTF-8, CP1251 and Latin-1
// converted, '?' for a character GBK cannot hold.
std::string GbkFromText(std::string_view text, TextEncoding encoding);

// What VELKORN_CFG_ENCODING names (read at each call), kAuto when unset or not understood.
TextEncoding CfgEncodingFromEnvironment();
