/*
 * Lists one folder level and classifies single paths, leaving any descent to the caller.
 */
#include "folder_walk.h"

#include <windows.h>

namespace {

// A directory entry that is a symbolic link or junction is a reparse point: not descended.
bool IsFolderItself(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

// Entries are appended to what the vector already holds, and those found before a failure stay in
// it when false is returned.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    std::string pattern = folder.empty() ? std::string(".\\") : folder;
    if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // No match at all, as in an empty drive root without dot entries, counts as a successful empty
    // listing.
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FolderEntry e;
        e.name = name;
        // A folder link is neither file nor folder here, yet KindOfPath reports it as Folder.
        e.isFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        e.isFolder = IsFolderItself(found.dwFileAttributes);
        entries.push_back(e);
    } while (FindNextFileA(search, &found));
    // Read before FindClose, which may change the last error.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}

PathKind KindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Other;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}
