#include "companion_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool HasCfgExtension(const std::string& cfgPath) {
    const std::string base = BaseNameOf(cfgPath);
    return base.size() >= 4 && strcasecmp(base.c_str() + base.size() - 4, ".cfg") == 0;
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CompanionPath(const std::string& cfgPath, const std::string& extension) {
    const std::string folder = FolderOf(cfgPath);
    std::string base = BaseNameOf(cfgPath);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return folder + base + extension;
}

std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension) {
    const std::string wanted = BaseNameOf(CompanionPath(cfgPath, extension));
    const std::string folder = FolderOf(cfgPath);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
        const std::string path = folder + entry->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The exact spelling wins over another letter case.
            if (!found || wanted == entry->d_name) found = path;
        }
    }
    closedir(dir);
    return found;
}

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(st.st_size);
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    return stamp;
}
