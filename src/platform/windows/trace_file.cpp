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
// system), so the file created there is too. FILE_APPEND_DATA makes every write go to the end
// even when several analyses append at once; FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link
// or junction itself instead of its target, and such a file is then refused.
bool AppendPhaseTrace(std::string_view line) {
    const std::string path = PhaseTracePath();
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
              (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
             written == line.size();
    }
    CloseHandle(file);
    return ok;
}
