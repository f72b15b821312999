/*
 * Makes and removes folders and copies input files, through the ANSI file functions of Windows.
 * CreateFolders, StageFile and CreatePrivateFolder return false and fill error when they fail,
 * while RemoveFolderTree reports nothing and leaves what it cannot delete. StageFile does not
 * create the target's folder, so that has to exist before the copy.
 */
#include "input_staging.h"

#include <windows.h>

#include "windows/windows_error.h"

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A failed query returns a value with all bits set, the directory bit among them, so it is
    // ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the folders to create begin: after "C:\", after "\\server\share\", or at the start.
size_t FirstCreatable(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && IsSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // In \\srv\share\a the separators after the names are at 5 and 11, so creation starts at
        // 12; without one after the share the path's length is returned.
        size_t at = path.find_first_of("\\/", 2);                             // after the server
        if (at != std::string::npos) at = path.find_first_of("\\/", at + 1);  // after the share
        return at == std::string::npos ? path.size() : at + 1;
    }
    // Reads the first character, so path must not be empty; CreateFolders returns early for an
    // empty one.
    return IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

bool CreateFolders(const std::string& folder, std::string& error) {
    if (folder.empty() || IsFolder(folder)) return true;
    // The loop runs up to and including the size so that the last folder is made too: C:\a\b
    // starts at 3 and tries C:\a at 4 and C:\a\b at 6.
    for (size_t at = FirstCreatable(folder); at <= folder.size(); ++at) {
        if (at < folder.size() && !IsSeparator(folder[at])) continue;
        const std::string prefix = folder.substr(0, at);
        if (prefix.empty() || IsSeparator(prefix.back()) || IsFolder(prefix)) continue;
        // A failure does not count when the folder is there by now, as when another process made
        // it in between.
        if (!CreateDirectoryA(prefix.c_str(), nullptr) && !IsFolder(prefix)) {
            error = "cannot create " + prefix + ": " + LastErrorText();
            return false;
        }
    }
    return true;
}

// A copy keeps the source's attributes; a read-only one would refuse the next run's copy over it.
bool StageFile(const std::string& source, const std::string& target, std::string& error) {
    // The target is the source itself (an --out folder that is the recording's own): a copy
    // onto it would lose the recording.
    const std::string fullSource = AbsolutePath(source), fullTarget = AbsolutePath(target);
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fullSource.c_str(), -1, fullTarget.c_str(), -1) ==
        CSTR_EQUAL)
        return true;
    // CopyFileA cannot overwrite a read-only file, so the attribute is cleared before the copy as
    // well as on its result.
    const DWORD existing = GetFileAttributesA(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(target.c_str(), existing & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
        error = "cannot stage " + source + ": " + LastErrorText();
        return false;
    }
    const DWORD copied = GetFileAttributesA(target.c_str());
    if (copied != INVALID_FILE_ATTRIBUTES && (copied & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(target.c_str(), copied & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return true;
}

std::string AbsolutePath(const std::string& path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.empty() ? "." : path.c_str(), sizeof full, full, nullptr);
    // A result of the buffer size or more is the length needed, with no usable text in full; path
    // then comes back unchanged.
    return n == 0 || n >= sizeof full ? path : std::string(full, n);
}

bool CreatePrivateFolder(std::string& folder, std::string& error) {
    char base[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > MAX_PATH) {
        error = "cannot find the temporary folder: " + LastErrorText();
        return false;
    }
    // A name that is new: the process id and a counter, retried while the name is taken.
    static LONG counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = std::string(base) + "velkorn-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(InterlockedIncrement(&counter)) + "-" +
                                 std::to_string(GetTickCount());
        if (CreateDirectoryA(name.c_str(), nullptr)) {
            folder = name;
            return true;
        }
        // Only a taken name is worth another attempt; for other errors a new name is no remedy.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = "cannot create a temporary folder in " + std::string(base) + ": " + LastErrorText();
    return false;
}

void RemoveFolderTree(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Following these entries would recurse into the folder itself and its parent.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesA(path.c_str(),
                                   entry.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
            // A junction or folder link is removed as a folder entry, never entered.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveFolderTree(path);
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &entry));
        // An open search handle would keep the folder in use, so it is closed before the folder is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}
