/*
 * Works byte by byte in a single pass, so the ampersand of a reference just written is not escaped
 * again, and the bytes of UTF-8 sequences pass through unchanged.
 */
#include "xml_text.h"

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
