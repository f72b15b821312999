// What the tool needs of the file system to find recordings and their companion files: the
// entries of one folder and what a path names. Paths are the platform's narrow strings, as the
// library takes them (bytes on POSIX, the ANSI code page on Windows), so every name found can be
// handed to the library unchanged.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool isFile = false;    // a regular file (a link to one counts)
    bool isFolder = false;  // a folder itself, not a link to one
};

enum class PathKind { Missing, File, Folder, Other };

// The entries of a folder ("." and ".." left out), in no particular order; false when the
// folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);
// What the path names, following links.
PathKind KindOfPath(const std::string& path);
