// The trace file and its rotated copy never write through a symbolic link: a link at the trace's
// name is refused, one at the rotated name is replaced by the moved file, whose target stays as it
// was; both files are the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/trace_file.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kCap = 200;

TEST(TraceFileLinksTest, NoLineGoesThroughASymbolicLink) {
    TempDir dir;
    const std::string path = dir.file("trace.txt"), rotated = dir.file("trace.1.txt"),
                      victim = dir.file("victim");
    dir.write("victim", "not the trace\n");

    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    EXPECT_FALSE(AppendCappedLine(path, "A.CFG: TYPE=AN\r\n", kCap));
    EXPECT_EQ(ReadFileBytes(victim), "not the trace\n");
    ASSERT_EQ(::unlink(path.c_str()), 0);

    const std::string full = std::string(kCap - 2, 'x') + "\r\n";
    ASSERT_TRUE(AppendCappedLine(path, full, kCap));
    ASSERT_EQ(::symlink(victim.c_str(), rotated.c_str()), 0);
    ASSERT_TRUE(AppendCappedLine(path, "B.CFG: TYPE=BC\r\n", kCap));
    EXPECT_EQ(ReadFileBytes(victim), "not the trace\n");
    struct stat st;
    for (const std::string& file : {path, rotated}) {
        ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    EXPECT_EQ(ReadFileBytes(rotated), full);
    EXPECT_EQ(ReadFileBytes(path), "B.CFG: TYPE=BC\r\n");
}

}  // namespace
