#include "platform/path_split.h"

#include <cstddef>

#include "platform/gbk_text.h"

SplitPathParts SplitPath(std::string_view path) {
    SplitPathParts parts;
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) {
        parts.drive.assign(path.substr(0, 2));
        pos = 2;
    }
    // One pass over the rest: remember where the last component starts and where its last
    // dot is, stepping over both bytes of every double-byte character. '/' and '.' lie below
    // the trail-byte range, so only '\\' can hide inside a character.
    std::size_t componentStart = pos;
    std::size_t lastDot = std::string_view::npos;
    for (std::size_t i = pos; i < path.size(); ++i) {
        if (GbkCharWidth(path, i) == 2) {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '\\' || c == '/') {
            componentStart = i + 1;
            lastDot = std::string_view::npos;
        } else if (c == '.') {
            lastDot = i;
        }
    }
    parts.directory.assign(path.substr(pos, componentStart - pos));
    if (lastDot == std::string_view::npos) {
        parts.baseName.assign(path.substr(componentStart));
    } else {
        parts.baseName.assign(path.substr(componentStart, lastDot - componentStart));
        parts.extension.assign(path.substr(lastDot));
    }
    return parts;
}

std::string JoinPath(const SplitPathParts& parts, std::string_view extension) {
    std::string out;
    out.reserve(parts.drive.size() + parts.directory.size() + parts.baseName.size() + extension.size());
    out += parts.drive;
    out += parts.directory;
    out += parts.baseName;
    out += extension;
    return out;
}
