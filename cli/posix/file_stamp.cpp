/*
 * Takes existence, size, modification time in nanoseconds and inode number from one stat call; a
 * failing stat returns the stamp as constructed.
 */
#include "file_stamp.h"

#include <sys/stat.h>

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(st.st_size);
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.identity = static_cast<unsigned long long>(st.st_ino);
    return stamp;
}
