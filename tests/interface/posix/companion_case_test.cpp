// On a file system that compares names with their case, the companion files are found
// whatever the case of their extension (a Windows file system does this itself).
#include <gtest/gtest.h>

#include "analysis/companion_paths.h"
#include "analysis/fault_analyzer.h"
#include "support/temp_dir.h"

namespace {

TEST(CompanionPathsTest, ReadFilesAreFoundWhateverTheCaseOfTheirExtension) {
    // Recorders write REC.CFG with REC.DAT and REC.INF; on a file system that compares names
    // with their case these are still the recording's files. Files that are written keep the
    // lower-case extensions.
    TempDir dir;
    dir.write("REC.DAT", "");
    dir.write("REC.INF", "");
    CFaultAnalyzer a;
    a.paths.CfgPath = dir.file("REC.CFG");
    ASSERT_TRUE(velkorn::analysis::MakeCompanionPaths(a.paths));
    EXPECT_EQ(a.paths.DatPath, dir.file("REC.DAT"));
    EXPECT_EQ(a.paths.InfPath, dir.file("REC.INF"));
    EXPECT_EQ(a.paths.ExtPath, dir.file("REC.ext"));  // absent: the name as formed
    EXPECT_EQ(a.paths.RptPath, dir.file("REC.rpt"));
}

}  // namespace
