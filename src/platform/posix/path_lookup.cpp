/*
 * Tries the path as given, then scans its directory for a name that differs only in ASCII case.
 * Just the last component is matched loosely; the directory must exist as spelled. When nothing is
 * found, the caller gets its own path back.
 */
#include "platform/path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

}  // namespace

std::string ExistingPathIgnoringCase(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) == 0) return path;
    const std::size_t slash = path.find_last_of('/');
    // The slash stays on, so "/A.DAT" searches "/" and not an empty name.
    const std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return path;
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        // readdir promises no order; keeping the smallest name makes the choice repeatable.
        if (EqualIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    if (best.empty()) return path;
    return slash == std::string::npos ? best : path.substr(0, slash + 1) + best;
}
