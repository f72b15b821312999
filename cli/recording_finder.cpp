#include "recording_finder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "companion_files.h"

namespace fs = std::filesystem;

bool FindRecordings(const std::vector<std::string>& roots, std::vector<FoundRecording>& found,
                    std::string& error) {
    for (const std::string& root : roots) {
        std::error_code ec;
        const fs::file_status st = fs::status(root, ec);
        if (ec || !fs::exists(st)) {
            error = "no such folder: " + root;
            return false;
        }
        if (fs::is_regular_file(st)) {
            if (!HasCfgExtension(root)) {
                error = root + " is neither a folder nor a .CFG file";
                return false;
            }
            found.push_back({root, FolderOf(root), BaseNameOf(root)});
            continue;
        }
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
        if (ec) {
            error = "cannot read folder " + root + ": " + ec.message();
            return false;
        }
        std::vector<FoundRecording> here;
        for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc) || fileEc) continue;
            const std::string path = it->path().string();
            if (!HasCfgExtension(path)) continue;
            here.push_back({path, root, it->path().lexically_relative(root).string()});
        }
        if (ec) {
            error = "cannot read folder " + root + ": " + ec.message();
            return false;
        }
        std::sort(here.begin(), here.end(),
                  [](const FoundRecording& a, const FoundRecording& b) { return a.relative < b.relative; });
        found.insert(found.end(), here.begin(), here.end());
    }
    return true;
}
