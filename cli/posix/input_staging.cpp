#include "input_staging.h"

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
