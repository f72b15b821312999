// Splitting a file path into drive, directory, base name and extension, the way the
// recorder's host platform does it: both '\' and '/' separate directories, the directory keeps
// its trailing separator, and the extension runs from the last '.' of the last component.
// Paths are GBK bytes: the second byte of a double-byte character (which may be 0x5C, '\') is
// never taken for a separator.
#pragma once

#include <string>
#include <string_view>

struct SplitPathParts {
    std::string drive;      // "D:" or empty
    std::string directory;  // "\rec\" (with its trailing separator) or empty
    std::string baseName;   // "A1"
    std::string extension;  // ".cfg" (with its dot) or empty
};

SplitPathParts SplitPath(std::string_view path);
std::string JoinPath(const SplitPathParts& parts, std::string_view extension);
