// On POSIX an input file is staged as a symbolic link to its absolute path.
#include "input_staging.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(InputStaging, LinksToTheAbsolutePath) {
    TempDir dir;
    dir.write("REC.CFG", "configuration");
    std::string error;
    ASSERT_TRUE(CreateFolders(dir.file("out/a/b"), error)) << error;
    // A relative source, so the link must be made absolute to resolve from the staging folder.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    const bool staged = StageFile("REC.CFG", dir.file("out/a/b/REC.CFG"), error);
    fs::current_path(cwd);
    ASSERT_TRUE(staged) << error;
    EXPECT_TRUE(fs::is_symlink(dir.file("out/a/b/REC.CFG")));
    EXPECT_EQ(fs::read_symlink(dir.file("out/a/b/REC.CFG")), fs::path(dir.file("REC.CFG")));
    EXPECT_EQ(ReadFileBytes(dir.file("out/a/b/REC.CFG")), "configuration");
}
