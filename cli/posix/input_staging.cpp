#include "input_staging.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool CreateFolders(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) error = "cannot create " + folder + ": " + ec.message();
    return !ec;
}

// The link holds the absolute path, so it still resolves from the staging folder.
bool StageFile(const std::string& source, const std::string& target, std::string& error) {
    std::error_code ec;
    // A link to a missing file would stage nothing but a dangling name.
    if (!fs::is_regular_file(source, ec)) {
        error = "cannot stage " + source + ": " + (ec ? ec.message() : "not a regular file");
        return false;
    }
    // The target is the source itself (an --out folder that is the recording's own, or a link
    // staged before): removing it would lose the recording.
    if (fs::equivalent(source, target, ec)) return true;
    ec.clear();
    fs::remove(target, ec);
    const fs::path absolute = fs::absolute(source, ec);
    if (!ec) fs::create_symlink(absolute, target, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) error = "cannot stage " + source + ": " + ec.message();
    return !ec;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path.empty() ? "." : path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool CreatePrivateFolder(std::string& folder, std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string name = (base / "velkorn-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700 under a name no other process holds.
    if (!mkdtemp(&name[0])) {
        error = "cannot create a temporary folder in " + base.string() + ": " +
                std::error_code(errno, std::generic_category()).message();
        return false;
    }
    folder = name;
    return true;
}

void RemoveFolderTree(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}
