/*
 * Reads a path's size, last write time and file index through one open handle, so the values
 * describe the same file even if the name is replaced meanwhile.
 */
#include "file_stamp.h"

#include <windows.h>

// The file is opened for its attributes only, sharing everything, so a writer is not disturbed.
FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    // Backup semantics lets the open succeed on a folder too, so a folder also gets a stamp.
    const HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened yields the stamp as constructed.
    if (file == INVALID_HANDLE_VALUE) return stamp;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
        stamp.exists = true;
        // High half 1 and low half 0 give 4294967296 bytes.
        stamp.size = static_cast<long long>(static_cast<unsigned long long>(info.nFileSizeHigh) << 32 |
                                            info.nFileSizeLow);
        // FILETIME counts 100 ns.
        const unsigned long long written =
            static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32 |
            info.ftLastWriteTime.dwLowDateTime;
        stamp.mtimeNs = static_cast<long long>(written) * 100;
        stamp.identity = static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    }
    CloseHandle(file);
    return stamp;
}
