/*
 * Writes small texts to a temporary file, loads them with IniFile and checks which sections and
 * values come back. Parse does the writing and loading, so a test holds little more than the
 * file's bytes and its lookups. GetSection hands back one string of NUL-ended entries, which
 * Entries cuts into a vector for comparison. GetString answers for a single key and gives an empty
 * string when it finds no value.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

IniFile Parse(const std::string& bytes) {
    TempDir dir;
    dir.write("f.inf", bytes);
    IniFile ini;
    EXPECT_TRUE(ini.Load(dir.file("f.inf")));
    return ini;
}

std::vector<std::string> Entries(const std::string& sectionText) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < sectionText.size()) {
        // Each entry must bring its own NUL, the last one too: find then succeeds on every pass
        // and pos moves to the byte after it. An empty section text gives no entries.
        const std::size_t end = sectionText.find('\0', pos);
        out.push_back(sectionText.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

using L = std::vector<std::string>;

TEST(IniFileTest, DeliversASectionAsItsEntriesInFileOrder) {
    const IniFile ini = Parse(
        "top=ignored\r\n"
        "[First]\r\n"
        "  key one = value 1  \r\n"
        "; a comment line\r\n"
        "   ;indented comment\r\n"
        "\r\n"
        "no equals sign\r\n"
        "k2=a;not a comment\r\n"
        "quoted=\"q\"\r\n"
        "[Second]\n"
        "x=1\n");
    const std::string text = ini.GetSection("First");
    EXPECT_EQ(Entries(text), (L{"key one=value 1", "no equals sign", "k2=a;not a comment", "quoted=\"q\""}));
    EXPECT_EQ(text.back(), '\0');  // each entry ends with a NUL; the buffer's final NUL follows
    EXPECT_EQ(Entries(ini.GetSection("Second")), (L{"x=1"}));
    EXPECT_EQ(ini.GetString("First", "k2"), "a;not a comment");
    EXPECT_EQ(ini.GetString("First", "no equals sign"), "");  // a line without '=' is no key
    EXPECT_EQ(ini.GetString("First", "top"), "");
}

TEST(IniFileTest, NamesCompareWithoutRegardToCaseAndSurroundingBlanks) {
    const IniFile ini = Parse("[ VOLQ Line_#1 ]\r\nDev_Id = 1,Feeder\r\n");
    EXPECT_EQ(ini.GetString("volq line_#1", "DEV_ID"), "1,Feeder");
    EXPECT_EQ(ini.GetString("VOLQ Line_#1", " dev_id "), "1,Feeder");
    EXPECT_FALSE(ini.GetSection("VOLQ LINE_#1").empty());
    EXPECT_TRUE(ini.GetSection("VOLQ Line_#2").empty());
}

TEST(IniFileTest, DoubleByteNamesAreNotFoldedAndMayHoldABracketTrailByte) {
    // The section name is one character 0x81 0x5D, whose trail byte is ']'.
    const IniFile ini = Parse("[\x81\x5D]\r\nk=1\r\n[\x81\x61]\r\nk=2\r\n");
    EXPECT_EQ(ini.GetString("\x81\x5D", "k"), "1");
    // Trail bytes 0x61 and 0x41 are the codes of 'a' and 'A', so folding case byte by byte would
    // make one name of two.
    EXPECT_EQ(ini.GetString("\x81\x61", "k"), "2");
    EXPECT_EQ(ini.GetString("\x81\x41", "k"), "");  // another character, not another case
}

TEST(IniFileTest, TheFirstSectionAndTheFirstKeyWin) {
    const IniFile ini = Parse("[S]\r\nk=first\r\nK=second\r\n[s]\r\nk=third\r\nother=1\r\n");
    EXPECT_EQ(ini.GetString("S", "k"), "first");
    EXPECT_EQ(ini.GetString("S", "other"), "");
    EXPECT_EQ(Entries(ini.GetSection("S")), (L{"k=first", "K=second"}));
}

// GetString takes off one matching pair of single or double quotes, so "" becomes empty and 'x'
// becomes x, while a quote without its partner stays. GetSection leaves quotes in place, as the
// entry quoted="q" in the first test shows.
TEST(IniFileTest, AnEmptyValueAndAnEmptySectionCountAsAbsent) {
    const IniFile ini =
        Parse("[Empty]\r\n; only a comment\r\n[S]\r\nblank=\r\nquotes=\"\"\r\nsingle='x'\r\nodd=\"x\r\n");
    EXPECT_TRUE(ini.GetSection("Empty").empty());
    EXPECT_EQ(ini.GetString("S", "blank"), "");
    EXPECT_EQ(ini.GetString("S", "quotes"), "");
    EXPECT_EQ(ini.GetString("S", "single"), "x");
    EXPECT_EQ(ini.GetString("S", "odd"), "\"x");
}

TEST(IniFileTest, AValueIsCutToItsBufferAtAWholeCharacter) {
    const std::string gbk = "\xCF\xDF";  // one double-byte character
    std::string value(254, 'a');
    value += gbk + "tail";  // byte 255 would split the character
    const IniFile ini = Parse("[S]\r\nk=" + value + "\r\nshort=abc\r\n");
    bool truncated = false;
    EXPECT_EQ(ini.GetString("S", "k", IniFile::kValueBufferSize, &truncated), std::string(254, 'a'));
    EXPECT_TRUE(truncated);
    // One place goes to the closing NUL, so a size of 32 leaves 31 bytes.
    EXPECT_EQ(ini.GetString("S", "k", 32).size(), 31u);
    // The flag is still true from the first call, so this also checks that a value that fits
    // clears it.
    EXPECT_EQ(ini.GetString("S", "short", 256, &truncated), "abc");
    EXPECT_FALSE(truncated);
}

TEST(IniFileTest, ASectionHoldsOnlyWholeEntriesWithinItsBuffer) {
    std::string bytes = "[Big]\r\n";
    for (int i = 0; i < 2000; ++i) bytes += "key" + std::to_string(i) + "=" + std::string(20, 'v') + "\r\n";
    const IniFile ini = Parse(bytes);
    const std::string text = ini.GetSection("Big");
    EXPECT_LE(text.size(), IniFile::kSectionBufferSize - 2);
    const L entries = Entries(text);
    // With their NULs the first 1000 entries take 27,890 bytes and all 2000 take 56,890, so the
    // buffer must end somewhere between for both bounds to hold.
    ASSERT_GT(entries.size(), 1000u);
    ASSERT_LT(entries.size(), 2000u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i], "key" + std::to_string(i) + "=" + std::string(20, 'v'));
    }
    // Keys after the buffer's end still answer one by one.
    EXPECT_EQ(ini.GetString("Big", "key1999"), std::string(20, 'v'));
}

TEST(IniFileTest, LineEndsByteOrderMarkNulAndEndOfFileByte) {
    static const char bytes[] = "\xEF\xBB\xBF[S]\nk=1\r\nn=ab\0cd\r\nlast=z\x1A[T]\r\nt=1\r\n";
    // The explicit length keeps the NUL inside the value of n, and the minus 1 drops the literal's
    // own terminator. That NUL ends the value at ab, and 0x1A ends the file before [T] is seen.
    const IniFile ini = Parse(std::string(bytes, sizeof bytes - 1));
    EXPECT_EQ(ini.GetString("S", "k"), "1");
    EXPECT_EQ(ini.GetString("S", "n"), "ab");
    EXPECT_EQ(ini.GetString("S", "last"), "z");
    EXPECT_TRUE(ini.GetSection("T").empty());
}

TEST(IniFileTest, AMissingFileDoesNotLoad) {
    IniFile ini;
    EXPECT_FALSE(ini.Load("/nonexistent/velkorn/REC1.inf"));
    EXPECT_TRUE(ini.GetSection("S").empty());
}

}  // namespace
