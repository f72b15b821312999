#include "mirror_tree.h"

#include <strings.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "companion_files.h"

namespace fs = std::filesystem;

namespace {

std::string RootName(const std::string& root) {
    fs::path p = fs::path(root).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    std::string name = p.filename().string();
    return name.empty() || name == "." || name == ".." ? "input" : name;
}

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
    fs::path folder = fs::path(outRoot);
    if (severalRoots) folder /= RootName(recording.root);
    folder /= fs::path(recording.relative).parent_path();
    return folder.lexically_normal().string();
}

std::string StageRecording(const FoundRecording& recording, const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return {};
    }
    const std::string stem = StemOf(BaseNameOf(recording.cfgPath));
    const fs::path sourceFolder = fs::absolute(fs::path(recording.cfgPath).parent_path(), ec);
    for (fs::directory_iterator it(sourceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (strcasecmp(StemOf(name).c_str(), stem.c_str()) != 0 || IsAnalysisOutput(name)) continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const fs::path target = fs::path(folder) / name;
        fs::remove(target, fileEc);
        fs::create_symlink(it->path(), target, fileEc);
        if (fileEc) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, fileEc);
        if (fileEc) {
            error = "cannot stage " + it->path().string() + " in " + folder + ": " + fileEc.message();
            return {};
        }
    }
    if (ec) {
        error = "cannot read " + sourceFolder.string() + ": " + ec.message();
        return {};
    }
    return (fs::path(folder) / BaseNameOf(recording.cfgPath)).string();
}
