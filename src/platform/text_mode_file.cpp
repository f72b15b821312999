/*
 * Expands the whole text in memory, then writes it with a single call.
 */
#include "platform/text_mode_file.h"

#include <cstdio>
#include <memory>

bool WriteTextModeFile(const std::string& path, std::string_view text) {
    if (path.empty()) return false;
    // Binary mode, since a Windows text stream would expand each LF a second time.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), file.get());
    return true;
}
