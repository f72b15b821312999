/*
 * Checks how the companion paths of a recording are formed from its configuration path, how a path
 * is split into parts, and that a recording with upper-case extensions can be analysed. Each row
 * of the path table goes through one test body, which either compares six paths against a common
 * stem or expects all six to be empty. The split tests call SplitPath directly, and the last test
 * runs the whole analysis on copies in a temporary folder.
 */
#include "analysis/companion_paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "analysis/fault_analyzer.h"
#include "platform/path_split.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

struct CompanionCase {
    const char* cfg;
    bool formed;
    // Read only when formed is true; the refused rows leave it empty.
    const char* stem;  // expected companion path without its extension
};

void PrintTo(const CompanionCase& c, std::ostream* os) { *os << '"' << c.cfg << '"'; }

// A test name from the configuration path: letters and digits kept, each run of other
// characters one underscore ("D:\\rec\\A1.cfg" gives D_rec_A1_cfg).
std::string CaseName(const std::string& path) {
    std::string name;
    for (char c : path) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep)
            name += c;
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    // GoogleTest does not accept an empty parameter name, which the row with the empty path would
    // otherwise give.
    return name.empty() ? "Empty" : name;
}

class CompanionPathsTest : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionPathsTest, FormsLowerCaseCompanionsBesideTheConfiguration) {
    const CompanionCase& c = GetParam();
    CFaultAnalyzer a;
    a.paths.CfgPath = c.cfg;
    ASSERT_EQ(velkorn::analysis::MakeCompanionPaths(a.paths), c.formed);
    EXPECT_EQ(a.paths.CfgPath, c.cfg);  // the input keeps its letter case
    // The analyzer is fresh, so six empty paths show that a refused configuration path leaves no
    // companion half formed.
    if (!c.formed) {
        for (const std::string* p : {&a.paths.DatPath, &a.paths.RptPath, &a.paths.ExtPath, &a.paths.InfPath,
                                     &a.paths.TxtPath, &a.paths.XmlPath}) {
            EXPECT_TRUE(p->empty()) << *p;
        }
        return;
    }
    const std::string stem = c.stem;
    EXPECT_EQ(a.paths.DatPath, stem + ".dat");
    EXPECT_EQ(a.paths.RptPath, stem + ".rpt");
    EXPECT_EQ(a.paths.ExtPath, stem + ".ext");
    EXPECT_EQ(a.paths.InfPath, stem + ".inf");
    EXPECT_EQ(a.paths.TxtPath, stem + ".txt");
    EXPECT_EQ(a.paths.XmlPath, stem + ".xml");
}

// Only the last extension counts, in any letter case: "0321.001.CFG" keeps "0321.001" as its stem,
// while "A1.cfg.bak" and a ".cfg" that belongs to the directory are refused.
INSTANTIATE_TEST_SUITE_P(Paths, CompanionPathsTest,
                         ::testing::Values(CompanionCase{"D:\\rec\\A1.cfg", true, "D:\\rec\\A1"},
                                           CompanionCase{"D:\\rec\\A1.CFG", true, "D:\\rec\\A1"},
                                           CompanionCase{"D:\\rec\\A1.Cfg", true, "D:\\rec\\A1"},
                                           CompanionCase{"D:\\rec\\0321.001.CFG", true, "D:\\rec\\0321.001"},
                                           CompanionCase{"A1.CFG", true, "A1"},
                                           CompanionCase{"rec/sub/A1.cfg", true, "rec/sub/A1"},
                                           CompanionCase{"/data/st.a/A1.cfg", true, "/data/st.a/A1"},
                                           CompanionCase{"D:/mixed\\dir/x.y.cfg", true, "D:/mixed\\dir/x.y"},
                                           CompanionCase{"D:\\rec\\A1.cfx", false, ""},
                                           CompanionCase{"D:\\rec\\A1.cfg.bak", false, ""},
                                           CompanionCase{"D:\\rec\\A1", false, ""},
                                           CompanionCase{"D:\\rec.cfg\\A1", false, ""},
                                           CompanionCase{"", false, ""}),
                         [](const auto& info) { return CaseName(info.param.cfg); });

// The four parts joined in order give the input back, so no separator or dot has to be added.
TEST(PathSplitTest, KeepsTheSeparatorOfTheDirectoryAndTheDotOfTheExtension) {
    const SplitPathParts p = SplitPath("C:\\a\\b\\name.ext");
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.directory, "\\a\\b\\");
    EXPECT_EQ(p.baseName, "name");
    EXPECT_EQ(p.extension, ".ext");
}

// 0xCA takes 0xFD as its second byte, so the backslash after them is a real separator, while the
// 0x5C after 0x95 belongs to the name. A plain search for the last backslash would cut the name to
// 0xB1 0xED.
TEST(PathSplitTest, ABackslashInsideADoubleByteNameIsNoSeparator) {
    // GBK "数" is 0xCA 0xFD; "表" is 0xB1 0xED; 0x5C ("\") is a valid second byte, as in 0x95 0x5C.
    const std::string dir = "D:\\\xCA\xFD\\";
    const std::string name = "\x95\x5C\xB1\xED";
    const SplitPathParts p = SplitPath(dir + name + ".CFG");
    EXPECT_EQ(p.directory, "\\\xCA\xFD\\");
    EXPECT_EQ(p.baseName, name);
    EXPECT_EQ(p.extension, ".CFG");
}

// The copies end in .CFG and .DAT while the companion paths are formed in lower case, so on a
// case-sensitive file system the formed .dat path does not name the copied data file.
TEST(CompanionPathsTest, ARecordingWithUpperCaseExtensionsIsAnalysed) {
    TempDir dir;
    const std::string source = std::string(VELKORN_TEST_DATA) + "/ieeecomtrade-keating/keating_1999.";
    dir.copyIn(source + "CFG", "keating_1999.CFG");
    dir.copyIn(source + "DAT", "keating_1999.DAT");
    // No recorder configuration: read completely, then status 0 with nothing to report.
    EXPECT_EQ(AnalysisCOMTRADE(dir.file("keating_1999.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr), 0);
}

}  // namespace
