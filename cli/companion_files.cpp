/*
 * Derives the paths that belong to a recording from its configuration path by text alone, and
 * touches the disk only in FindCompanion, which lists the folder. Every split is made at the last
 * separator, so folder plus base name gives the path back unchanged.
 */
#include "companion_files.h"

#include <strings.h>

#include <vector>

#include "folder_walk.h"

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool HasRecordingExtension(const std::string& cfgPath) {
    const std::string base = BaseNameOf(cfgPath);
    if (base.size() < 4) return false;
    const char* extension = base.c_str() + base.size() - 4;
    return strcasecmp(extension, ".cfg") == 0 || strcasecmp(extension, ".cff") == 0;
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
    // The dot is sought in the base name only, so a dotted folder is left alone: "a.b/REC" with
    // ".dat" becomes "a.b/REC.dat".
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return folder + base + extension;
}

std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension) {
    const std::string wanted = BaseNameOf(CompanionPath(cfgPath, extension));
    const std::string folder = FolderOf(cfgPath);
    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, entries)) return std::nullopt;
    std::optional<std::string> found;
    for (const FolderEntry& entry : entries) {
        // The whole name is compared without case, so rec.DAT matches REC.dat; among several
        // inexact matches the first listed stays.
        if (!entry.isFile || strcasecmp(entry.name.c_str(), wanted.c_str()) != 0) continue;
        // The exact spelling wins over another letter case.
        if (!found || wanted == entry.name) found = folder + entry.name;
    }
    return found;
}
