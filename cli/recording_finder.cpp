/*
 * Expands a list of roots into recordings, working through the roots in the order given. A folder
 * is walked recursively into a list of its own, sorted by relative path and then appended; a
 * recording file given as a root is appended directly. The first unusable root stops the search
 * with a message, and what earlier roots added stays in found. Nothing removes duplicates, so
 * overlapping roots list a recording twice.
 */
#include "recording_finder.h"

#include <algorithm>

#include "file_names.h"
#include "folder_walk.h"

namespace {

// A root that already ends in a slash or backslash gets no second separator.
std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

// Every .CFG and .cff under folder (found as root + relative); folders that cannot be read below the
// root are passed over, as are links to folders (which could lead back up the tree).
void Walk(const std::string& root, const std::string& relative, std::vector<FoundRecording>& here) {
    std::vector<FolderEntry> entries;
    if (!ListFolder(Joined(root, relative), entries)) return;
    for (const FolderEntry& e : entries) {
        // relative is built with "/" alone, which keeps the sort order independent of how the root
        // was written.
        const std::string path = relative.empty() ? e.name : relative + "/" + e.name;
        if (e.isFolder)
            Walk(root, path, here);
        else if (e.isFile && HasRecordingExtension(e.name))
            here.push_back({Joined(root, path), root, path});
    }
}

}  // namespace

bool FindRecordings(const std::vector<std::string>& roots, std::vector<FoundRecording>& found,
                    std::string& error) {
    for (const std::string& root : roots) {
        const PathKind kind = KindOfPath(root);
        if (kind == PathKind::Missing) {
            error = "no such folder: " + root;
            return false;
        }
        if (kind != PathKind::Folder) {
            if (kind != PathKind::File || !HasRecordingExtension(root)) {
                error = root + " is neither a folder nor a .CFG or .cff file";
                return false;
            }
            found.push_back({root, FolderOf(root), BaseNameOf(root)});
            continue;
        }
        std::vector<FolderEntry> top;
        // The entries are not used: Walk returns silently on an unreadable folder, so this listing
        // is what turns an unreadable root into an error.
        if (!ListFolder(root, top)) {
            error = "cannot read folder " + root;
            return false;
        }
        std::vector<FoundRecording> here;
        Walk(root, "", here);
        // Sorted per root, so the order of the roots themselves is preserved.
        std::sort(here.begin(), here.end(),
                  [](const FoundRecording& a, const FoundRecording& b) { return a.relative < b.relative; });
        found.insert(found.end(), here.begin(), here.end());
    }
    return true;
}
