#include "platform/trace_file.h"

#include <windows.h>

std::string PhaseTracePath() {
    char dir[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    std::string path = n > 0 && n < sizeof dir ? std::string(dir, n) : std::string(".\\");
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path + "velkorn-phase-trace.txt";
}

namespace {

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// Held while the appender works on the file; released before the handle closes.
class WholeFileLock {
  public:
    explicit WholeFileLock(HANDLE file) : file_(file) {
        locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &range_) != 0;
    }
    ~WholeFileLock() {
        if (locked_) UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &range_);
    }
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;
    bool locked() const { return locked_; }

  private:
    HANDLE file_;
    OVERLAPPED range_{};
    bool locked_ = false;
};

// Whether the name still leads to the open file itself (not moved aside by another appender).
bool StillNamed(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info, const std::string& path) {
    const Handle named(CreateFileA(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION other;
    return named.get() != INVALID_HANDLE_VALUE && named.get() != file &&
           GetFileInformationByHandle(named.get(), &other) &&
           other.dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
           other.nFileIndexHigh == info.nFileIndexHigh && other.nFileIndexLow == info.nFileIndexLow;
}

}  // namespace

// The user's temporary folder is the user's own (its access list admits only the user and the
// system), so the file created there is too. Appenders take turns under an exclusive lock of the
// whole file, each writing its line at the end, so lines of analyses running at once (threads or
// processes) never overwrite or cut each other; FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic
// link or junction itself instead of its target, and such a file is then refused. The file is
// opened for sharing deletion, so that the appender holding the lock can move it aside while
// others have it open, as long as the name still leads to the file it locked; one that gets the
// lock on a file moved meanwhile writes its line there, into the rotated copy, and the appender
// that moved the file writes its line into a new one.
bool AppendCappedLine(const std::string& path, std::string_view line, std::uint64_t cap) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Handle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
            return false;
        const WholeFileLock lock(file.get());
        if (!lock.locked()) return false;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size)) return false;
        const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
        if (attempt == 0 && bytes > 0 && bytes + line.size() > cap && StillNamed(file.get(), info, path)) {
            if (MoveFileExA(path.c_str(), RotatedTracePath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
                continue;
            const LARGE_INTEGER zero{};
            if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get()))
                return false;
        }
        const LARGE_INTEGER zero{};
        DWORD written = 0;
        return SetFilePointerEx(file.get(), zero, nullptr, FILE_END) &&
               WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
               written == line.size();
    }
    return false;
}
