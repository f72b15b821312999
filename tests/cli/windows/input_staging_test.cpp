// On Windows an input file is staged as a copy (symbolic links need a privilege ordinary
// accounts lack); a read-only original gives a writable copy, so the next run can replace it.
#include "input_staging.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/temp_dir.h"

TEST(InputStaging, CopiesAndReplacesAReadOnlyOriginal) {
    TempDir dir;
    dir.write("REC.CFG", "configuration");
    ASSERT_TRUE(SetFileAttributesA(dir.file("REC.CFG").c_str(), FILE_ATTRIBUTE_READONLY));
    std::string error;
    ASSERT_TRUE(CreateFolders(dir.file("out/a/b"), error)) << error;
    const std::string target = dir.file("out/a/b/REC.CFG");
    ASSERT_TRUE(StageFile(dir.file("REC.CFG"), target, error)) << error;
    const DWORD attributes = GetFileAttributesA(target.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY), 0u);
    EXPECT_EQ(ReadFileBytes(target), "configuration");
    EXPECT_TRUE(StageFile(dir.file("REC.CFG"), target, error)) << error;
    SetFileAttributesA(dir.file("REC.CFG").c_str(), FILE_ATTRIBUTE_NORMAL);
}
