// Staging of input files for --out, what both platforms share: a failure names the file.
#include "input_staging.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

TEST(InputStaging, MissingSourceFailsWithItsName) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(StageFile(dir.file("NONE.CFG"), dir.file("NONE.CFG.staged"), error));
    EXPECT_NE(error.find("NONE.CFG"), std::string::npos) << error;
}

TEST(InputStaging, FoldersAreCreatedWithTheirParents) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(CreateFolders(dir.file("a/b/c"), error)) << error;
    ASSERT_TRUE(CreateFolders(dir.file("a/b/c"), error)) << error;  // already there: fine
    dir.write("file", "x");
    EXPECT_FALSE(CreateFolders(dir.file("file/d"), error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}
