/*
 * Lists one folder without descending and classifies single paths, leaving recursion to the
 * caller.
 */
#include "folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = prefix + name;
        FolderEntry e;
        e.name = name;
        struct stat st;
        // stat follows links and lstat does not: a link to a regular file counts as a file, while
        // a link to a folder is neither, which keeps a recursive walk out of it.
        e.isFile = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        e.isFolder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back(e);
    }
    closedir(dir);
    return true;
}

// Follows links, so a link to a folder is reported as Folder here.
PathKind KindOfPath(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}
