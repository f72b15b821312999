#include "platform/trace_file.h"

#include <windows.h>

std::string PhaseTracePath() {
    char dir[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    std::string path = n > 0 && n < sizeof dir ? std::string(dir, n) : std::string(".\\");
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path + "velkorn-phase-trace.txt";
}

// The user's temporary folder is the user's own (its access list admits only the user and the
// system), so the file created there is too. Appenders take turns under an exclusive lock of the
// whole file, each writing its line at the end, so lines of analyses running at once (threads or
// processes) never overwrite or cut each other; FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic
// link or junction itself instead of its target, and such a file is then refused.
bool AppendPhaseTrace(std::string_view line) {
    const std::string path = PhaseTracePath();
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
              (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    OVERLAPPED wholeFile{};
    if (ok) ok = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &wholeFile) != 0;
    if (ok) {
        const LARGE_INTEGER zero{};
        DWORD written = 0;
        ok = SetFilePointerEx(file, zero, nullptr, FILE_END) &&
             WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
             written == line.size();
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &wholeFile);
    }
    CloseHandle(file);
    return ok;
}
