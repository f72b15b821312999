// The --out tree: where a recording's folder is mirrored, and which of its files are staged
// there (its own inputs in any letter case, never the reports an analysis writes).
#include "mirror_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(MirrorTree, FolderUnderTheOutputRoot) {
    const struct {
        const char* root;
        const char* relative;
        bool severalRoots;
        const char* expected;
    } cases[] = {
        {"archive", "a/b/REC.CFG", false, "out/a/b"},
        {"archive/", "REC.CFG", false, "out"},
        {"data/archive/", "a/REC.CFG", true, "out/archive/a"},
        {".", "a/REC.CFG", true, "out/input/a"},
    };
    for (const auto& c : cases) {
        const FoundRecording recording{std::string(c.root) + "/" + c.relative, c.root, c.relative};
        EXPECT_EQ(MirrorFolder("out", recording, c.severalRoots), c.expected) << c.root << " " << c.relative;
    }
}

TEST(MirrorTree, StagesTheRecordingsInputsOnly) {
    TempDir dir;
    fs::create_directories(dir.file("in"));
    for (const char* name : {"REC.CFG", "REC.dat", "rec.INF", "REC.rpt", "REC.xml", "OTHER.CFG"})
        dir.write(std::string("in/") + name, name);
    std::string error;
    const FoundRecording recording{dir.file("in/REC.CFG"), dir.file("in"), "REC.CFG"};
    const std::string staged = StageRecording(recording, dir.file("out/deep"), error);
    ASSERT_EQ(staged, dir.file("out/deep/REC.CFG")) << error;
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.file("out/deep")))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"REC.CFG", "REC.dat", "rec.INF"}));
    EXPECT_EQ(ReadFileBytes(dir.file("out/deep/rec.INF")), "rec.INF");
    // Staging again replaces what the first run staged.
    EXPECT_EQ(StageRecording(recording, dir.file("out/deep"), error), staged) << error;
}
