#include "platform/code_page.h"

#include <windows.h>

#include <string>

#include "platform/gbk_text.h"

namespace {

constexpr UINT kGbk = 936;

// UTF-16 of text in a code page; false when a byte sequence does not convert.
bool ToWide(UINT codePage, std::string_view text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                               &wide[0], n) == n;
}

// Text in a code page of UTF-16; for code page 936 false when a character has no GBK form
// (no substitute is taken).
bool FromWide(UINT codePage, const std::wstring& wide, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    BOOL* check = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, check);
    if (n <= 0 || usedDefault) return false;
    text.resize(static_cast<std::size_t>(n));
    return WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &text[0], n,
                               nullptr, check) == n &&
           !usedDefault;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    std::wstring wide;
    std::string out;
    if (ToWide(kGbk, gbk, wide) && FromWide(CP_UTF8, wide, out)) return out;
    // Some bytes do not convert: character by character, '?' for each that does not.
    out.clear();
    std::string piece;
    for (std::size_t pos = 0; pos < gbk.size();) {
        const std::size_t length = GbkCharWidth(gbk, pos);
        if (ToWide(kGbk, gbk.substr(pos, length), wide) && FromWide(CP_UTF8, wide, piece)) {
            out += piece;
            pos += length;
        } else {
            out += '?';
            ++pos;
        }
    }
    return out;
}

bool Utf8ToGbk(std::string_view utf8, std::string& gbk) {
    std::wstring wide;
    return ToWide(CP_UTF8, utf8, wide) && FromWide(kGbk, wide, gbk);
}
