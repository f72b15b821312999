/*
 * Decides where the recordings of a command are analysed and keeps the paths given and the paths
 * staged side by side. Stage fills both lists, index for index; Path and AsGiven then read them,
 * so Stage has to run first. A private folder lives as long as the object, so its results must be
 * used before the object is destroyed.
 */
#include "staged_recordings.h"

#include "file_names.h"
#include "folder_walk.h"
#include "input_staging.h"
#include "mirror_tree.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Splits at either kind of separator and drops empty parts, so a folder "C:\a\\b" gives "C:", "a"
// and "b".
std::vector<std::string> FoldersOf(const std::string& absolutePath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : FolderOf(absolutePath)) {
        if (!IsSeparator(c)) {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

std::vector<std::string> PathsBelowCommonFolder(const std::vector<std::string>& cfgPaths) {
    std::vector<std::vector<std::string>> folders;
    for (const std::string& path : cfgPaths) folders.push_back(FoldersOf(AbsolutePath(path)));
    // Starts at the first recording's full depth and can only shrink. Folders /a/b and /a/c leave
    // common at 1, so the sub-paths begin with "b/" and "c/".
    size_t common = folders.empty() ? 0 : folders.front().size();
    for (const auto& parts : folders) {
        size_t same = 0;
        while (same < common && same < parts.size() && parts[same] == folders.front()[same]) ++same;
        common = same;
    }
    std::vector<std::string> below;
    for (size_t i = 0; i < cfgPaths.size(); ++i) {
        std::string path;
        for (size_t p = common; p < folders[i].size(); ++p) {
            // A drive's name ("C:") cannot be a folder's name.
            std::string part = folders[i][p];
            // Parts are never empty here, so back() is valid. Recordings on C: and D: share no
            // folder and go below "C/" and "D/".
            if (part.back() == ':') part.pop_back();
            if (!part.empty()) path += part + "/";
        }
        below.push_back(path + BaseNameOf(cfgPaths[i]));
    }
    return below;
}

bool StagedRecordings::Stage(const std::vector<std::string>& cfgPaths, OutputPlace place,
                             const std::string& outFolder, std::string& error) {
    given_ = cfgPaths;
    // Both lists start equal, so a recording that is not staged keeps its own path, and AsGiven
    // skips it.
    staged_ = cfgPaths;
    if (place == OutputPlace::BesideRecording) return true;
    std::string root = outFolder;
    if (place == OutputPlace::PrivateFolder) {
        if (!CreatePrivateFolder(privateFolder_, error)) return false;
        root = privateFolder_;
    }
    const std::vector<std::string> below = PathsBelowCommonFolder(cfgPaths);
    for (size_t i = 0; i < cfgPaths.size(); ++i) {
        // A recording that is not there is handed on as given: the library names the problem
        // with its own status, and writes nothing.
        if (KindOfPath(cfgPaths[i]) != PathKind::File) continue;
        FoundRecording recording{cfgPaths[i], FolderOf(cfgPaths[i]), below[i]};
        staged_[i] = StageRecording(recording, MirrorFolder(root, recording, false), error);
        if (staged_[i].empty()) return false;
    }
    return true;
}

StagedRecordings::~StagedRecordings() {
    // The name is set only for a private folder, so an --out folder is left in place.
    if (!privateFolder_.empty()) RemoveFolderTree(privateFolder_);
}

std::string StagedRecordings::AsGiven(std::string text) const {
    for (size_t i = 0; i < staged_.size(); ++i) {
        if (staged_[i] == given_[i]) continue;
        // The search goes on behind the inserted path, so a given path that contains the staged
        // one is not replaced again.
        for (size_t at = text.find(staged_[i]); at != std::string::npos;
             at = text.find(staged_[i], at + given_[i].size()))
            text.replace(at, staged_[i].size(), given_[i]);
    }
    return text;
}

bool OutputPlaceOf(const ParsedArgs& args, OutputPlace withoutOut, OutputPlace& place, std::string& folder,
                   std::string& error) {
    // The default is set first; folder is written only when --out has a non-empty value.
    place = withoutOut;
    const auto out = args.Value("--out");
    if (!out) return true;
    if (out->empty()) {
        error = "--out needs a folder for the reports";
        return false;
    }
    place = OutputPlace::OutFolder;
    folder = *out;
    return true;
}
