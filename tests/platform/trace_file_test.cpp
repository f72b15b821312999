// The capped trace file: a line that would take the file past its cap first moves the file to
// its rotated name (replacing an older copy), every file holds whole lines only, also with many
// appenders at once, and the rotated name sits before the extension.
#include "platform/trace_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Whole lines of the trace's form totalling exactly `bytes` (at least 40).
std::string LinesOf(std::size_t bytes, char fill) {
    std::string text;
    while (text.size() + 80 <= bytes) text += "REC.CFG: IA-B= 1.0, TYPE=" + std::string(48, fill) + "\r\n";
    text += "REC.CFG: " + std::string(bytes - text.size() - 11, fill) + "\r\n";
    return text;
}

// The text split at its CR LF line ends; false when anything follows the last one.
bool SplitWholeLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    return from == text.size();
}

TEST(TraceFileTest, AFullFileMovesAsideBeforeTheLineThatWouldPassTheCap) {
    constexpr std::size_t kCap = 1000;
    const std::string line = "D:\\REC\\A.CFG: IA-B= 12.5, IB-C=  0.1, IC-A= 12.4, TYPE=AN\r\n";
    struct Case {
        const char* what;
        std::string before, rotatedBefore;
        std::string lineAppended;
        bool rotates;
    };
    const Case cases[] = {
        {"an empty file takes a line longer than the cap", "", "", std::string(1500, 'x') + "\r\n", false},
        {"the line fills the file to the cap", LinesOf(kCap - line.size(), 'a'), "", line, false},
        {"one byte more", LinesOf(kCap - line.size() + 1, 'a'), "", line, true},
        {"an older rotated copy is replaced", LinesOf(kCap, 'b'), LinesOf(700, 'c'), line, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("trace.txt"), rotated = dir.file("trace.1.txt");
        if (!c.before.empty()) dir.write("trace.txt", c.before);
        if (!c.rotatedBefore.empty()) dir.write("trace.1.txt", c.rotatedBefore);
        ASSERT_TRUE(AppendCappedLine(path, c.lineAppended, kCap)) << c.what;
        if (c.rotates) {
            EXPECT_EQ(ReadFileBytes(path), c.lineAppended) << c.what;
            EXPECT_EQ(ReadFileBytes(rotated), c.before) << c.what;
        } else {
            EXPECT_EQ(ReadFileBytes(path), c.before + c.lineAppended) << c.what;
            EXPECT_EQ(FileExists(rotated), !c.rotatedBefore.empty()) << c.what;
        }
    }
}

// Appenders on several threads through many rotations: each file holds whole lines only, each
// line once, none of them other than a line appended, and neither file grows past the cap by
// more than the lines of appenders that found the file full at the same moment.
TEST(TraceFileTest, ConcurrentAppendersKeepWholeLinesAcrossRotations) {
    constexpr int kThreads = 8, kLines = 250;
    constexpr std::size_t kCap = 4096;
    TempDir dir;
    const std::string path = dir.file("trace.txt");
    auto lineOf = [](int t, int i) {
        return "T" + std::to_string(t) + "/" + std::to_string(i) + ": IA-B= 12.5, IB-C=  0.1, TYPE=ABN\r\n";
    };
    std::vector<int> failed(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                if (!AppendCappedLine(path, lineOf(t, i), kCap)) ++failed[static_cast<std::size_t>(t)];
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failed[static_cast<std::size_t>(t)], 0) << "thread " << t;

    std::set<std::string> written;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i) {
            const std::string l = lineOf(t, i);
            written.insert(l.substr(0, l.size() - 2));
        }
    std::set<std::string> seen;
    const std::size_t slack = kThreads * lineOf(kThreads, kLines).size();
    for (const std::string& file : {path, dir.file("trace.1.txt")}) {
        const std::string text = ReadFileBytes(file);
        EXPECT_LE(text.size(), kCap + slack) << file;
        std::vector<std::string> lines;
        EXPECT_TRUE(SplitWholeLines(text, lines)) << file;
        for (const std::string& l : lines) {
            EXPECT_EQ(written.count(l), 1u) << file << ": " << l;
            EXPECT_TRUE(seen.insert(l).second) << file << ": twice " << l;
        }
    }
    EXPECT_FALSE(seen.empty());
}

TEST(TraceFileTest, TheRotatedNameSitsBeforeTheExtension) {
    EXPECT_EQ(RotatedTracePath("/tmp/velkorn-phase-trace-1000.txt"), "/tmp/velkorn-phase-trace-1000.1.txt");
    EXPECT_EQ(RotatedTracePath("C:\\Temp\\velkorn-phase-trace.txt"), "C:\\Temp\\velkorn-phase-trace.1.txt");
    EXPECT_EQ(RotatedTracePath("/tmp/a.d/trace"), "/tmp/a.d/trace.1");
}

}  // namespace
