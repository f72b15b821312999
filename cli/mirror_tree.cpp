/*
 * Maps a recording found under an input root to a folder under the output root, and stages its
 * input files there. MirrorFolder works out the folder and StageRecording fills it. With several
 * roots the root's own name becomes the first folder level, so CheckMirrorRoots has to pass before
 * the mirrored paths can be relied on to stay apart. Names are compared without regard to case
 * when files are matched to a recording, but exactly when roots are compared.
 */
#include "mirror_tree.h"

#include <strings.h>

#include <set>

#include "file_names.h"
#include "folder_walk.h"
#include "input_staging.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// a/b, without a doubled or a trailing separator; an empty or "." part adds nothing.
std::string Joined(std::string a, std::string b) {
    while (!b.empty() && IsSeparator(b.back())) b.pop_back();
    if (b.empty() || b == ".") return a;
    if (a.empty() || a == ".") return b;
    while (a.size() > 1 && IsSeparator(a.back())) a.pop_back();
    // A root of "/" keeps its separator through the trimming above, so "/" and "x" give "/x" and
    // not "//x".
    return IsSeparator(a.back()) ? a + b : a + "/" + b;
}

// The last part of the root's path: "/data/north/" gives "north". Roots that leave no usable name,
// such as ".", ".." or "/", become "input", so two of those clash in CheckMirrorRoots.
std::string RootName(std::string root) {
    while (root.size() > 1 && IsSeparator(root.back())) root.pop_back();
    const std::string name = BaseNameOf(root);
    return name.empty() || name == "." || name == ".." || IsSeparator(name[0]) ? "input" : name;
}

// Cuts at the last dot only: "a.b.cfg" gives "a.b", and a name without a dot is returned whole.
std::string StemOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// What the analysis writes: never staged, so a report of the archive is not linked and then
// overwritten through the link.
bool IsAnalysisOutput(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot);
    for (const char* out : {".rpt", ".txt", ".xml", ".ddt"})
        if (strcasecmp(ext.c_str(), out) == 0) return true;
    return false;
}

}  // namespace

bool CheckMirrorRoots(const std::vector<std::string>& roots, std::string& error) {
    std::set<std::string> names;
    for (const std::string& root : roots) {
        if (!names.insert(RootName(root)).second) {
            error =
                "two input folders are both named '" + RootName(root) + "': --out cannot mirror them apart";
            return false;
        }
    }
    return true;
}

std::string MirrorFolder(const std::string& outRoot, const FoundRecording& recording, bool severalRoots) {
    // For the relative path "a/b/rec.cfg" under the root "/data/north", one root gives outRoot/a/b
    // and several give outRoot/north/a/b.
    const std::string under = severalRoots ? Joined(RootName(recording.root), FolderOf(recording.relative))
                                           : FolderOf(recording.relative);
    return Joined(outRoot, under);
}

std::string StageRecording(const FoundRecording& recording, const std::string& folder, std::string& error) {
    if (!CreateFolders(folder, error)) return {};
    const std::string stem = StemOf(BaseNameOf(recording.cfgPath));
    const std::string sourceFolder = FolderOf(recording.cfgPath);
    std::vector<FolderEntry> entries;
    if (!ListFolder(sourceFolder, entries)) {
        // An empty source folder means the recording was given by bare name, so the message shows
        // "." for the current folder.
        error = "cannot read " + (sourceFolder.empty() ? std::string(".") : sourceFolder);
        return {};
    }
    for (const FolderEntry& entry : entries) {
        // Ignoring case lets REC.CFG bring along rec.dat. Folders that share the recording's name
        // are passed over.
        if (!entry.isFile || strcasecmp(StemOf(entry.name).c_str(), stem.c_str()) != 0 ||
            IsAnalysisOutput(entry.name))
            continue;
        std::string fileError;
        // The folder and the entry name are joined without a separator, so the folder must be
        // empty or end in one. The first failure ends the staging, and files staged before it stay
        // in the folder.
        if (!StageFile(sourceFolder + entry.name, Joined(folder, entry.name), fileError)) {
            error = fileError + " in " + folder;
            return {};
        }
    }
    return Joined(folder, BaseNameOf(recording.cfgPath));
}
