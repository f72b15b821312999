/*
 * Gives a test its own folder for the lifetime of a TempDir: the constructor creates it, copyIn
 * and write place files through file(), and the destructor deletes the tree. The free functions
 * work on any path.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

// A new folder of a random name in the system's temporary folder; creating it is the claim, so
// a name another test or process took first is simply passed over.
TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device entropy;
    std::mt19937_64 random((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("velkorn-test-" + std::to_string(random() % 1000000000000ULL));
        std::error_code ec;
        // Returns false for a folder that already exists, which sends the loop on to another name.
        if (std::filesystem::create_directory(candidate, ec)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
            // Forward slashes on every platform, matching the "/" that file() adds.
            path_ = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be created");
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::copyIn(const std::string& source, const std::string& name) const {
    std::filesystem::copy_file(source, file(name), std::filesystem::copy_options::overwrite_existing);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps line ends as given.
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string ReadFileBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
