// The files that belong to a recording, beside its configuration file: the names the library
// forms (same folder and base name, lower-case extension) and the recorder configuration files
// it looks for (whatever the letter case of their extension).
#pragma once

#include <optional>
#include <string>

// True when the path ends in ".CFG" in any letter case.
bool HasCfgExtension(const std::string& cfgPath);
// The path with its extension (from the last dot of the last component) replaced.
std::string CompanionPath(const std::string& cfgPath, const std::string& extension);
// The last component of a path.
std::string BaseNameOf(const std::string& path);
// The folder of a path with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// An existing file beside the recording whose name is the recording's base name and the
// extension in any letter case.
std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension);

// What identifies one state of a file, to tell whether a call wrote it.
struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long mtimeNs = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
FileStamp StampOf(const std::string& path);
