/*
 * Checks how text files are split into lines and how numbers are read from them. ReadAll and
 * ReadAllInBulk put the same bytes through the two ways of reading, ReadLine and NextLines. The
 * line tests compare ReadAll with lists written by hand and then use it as the measure for the
 * bulk form. The number tests do likewise: a table fixes the lenient rule, and the field parsers
 * are then held to ParseLeadingIntSpan over many texts.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "platform/number_parse.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> ReadAll(const std::string& bytes) {
    TempDir dir;
    dir.write("f.txt", bytes);
    LineReader reader;
    EXPECT_TRUE(reader.Open(dir.file("f.txt")));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

TEST(LineReaderTest, DeliversLinesWithoutTheirLineEnds) {
    using L = std::vector<std::string>;
    EXPECT_EQ(ReadAll("a,b\r\nc\r\n"), (L{"a,b", "c"}));
    EXPECT_EQ(ReadAll("a,b\nc\n"), (L{"a,b", "c"}));
    EXPECT_EQ(ReadAll("a\r\n\r\nlast"), (L{"a", "", "last"}));
    EXPECT_EQ(ReadAll(""), L{});
    EXPECT_EQ(ReadAll("B,3\r\n\x1A\x1A\x1A"), (L{"B,3"}));  // Ctrl-Z padding ends the file
    // Bytes before the Ctrl-Z still form a line, while a Ctrl-Z right after a line end, as in the
    // case above, adds none.
    EXPECT_EQ(ReadAll("x\x1Ay\n"), (L{"x"}));
}

TEST(LineReaderTest, ReadsLinesLongerThanItsBufferAndAcrossBufferEdges) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 1 to 977 and start again, about 1.4 MB in all, so line ends keep
        // falling at new offsets. The letter changes with each line, which shows up a piece joined
        // to the wrong one.
        expected.push_back(std::string(static_cast<size_t>(i % 977 + 1), static_cast<char>('a' + i % 26)));
        bytes += expected.back() + (i % 2 ? "\r\n" : "\n");
    }
    expected.push_back(std::string(3 << 20, 'z'));  // one line of 3 MiB
    bytes += expected.back();
    EXPECT_EQ(ReadAll(bytes), expected);
}

// The lines of NextLines cut at their LFs, each without its line end as Next gives it.
std::vector<std::string> ReadAllInBulk(const std::string& bytes) {
    TempDir dir;
    dir.write("f.txt", bytes);
    LineReader reader;
    EXPECT_TRUE(reader.Open(dir.file("f.txt")));
    std::vector<std::string> lines;
    std::string_view bulk;
    while (reader.NextLines(bulk)) {
        EXPECT_FALSE(bulk.empty());
        // A last line that has no LF in the file must arrive with one too, so that the loop below
        // uses up the whole view.
        EXPECT_EQ(bulk.back(), '\n');
        std::size_t from = 0;
        for (std::size_t lf = bulk.find('\n'); lf != std::string_view::npos; lf = bulk.find('\n', from)) {
            std::size_t stop = lf;
            // Comparing stop with from keeps an empty line from looking at the byte before it,
            // which is the previous line's LF or lies before the view.
            if (stop > from && bulk[stop - 1] == '\r') --stop;
            lines.emplace_back(bulk.substr(from, stop - from));
            from = lf + 1;
        }
    }
    return lines;
}

TEST(LineReaderTest, GivesTheSameLinesInBulk) {
    std::string mixed;
    for (int i = 0; i < 3000; ++i)
        mixed += std::string(static_cast<std::size_t>(i % 977), static_cast<char>('a' + i % 26)) +
                 (i % 3 ? "\r\n" : "\n");
    const std::string bytes[] = {"a,b\r\nc\r\n",
                                 "a\r\n\r\nlast",
                                 "last\r",
                                 "\n\r",
                                 "",
                                 "B,3\r\n\x1A\x1A",
                                 "x\x1Ay\n",
                                 "no end\x1A",
                                 mixed,
                                 mixed + std::string(3 << 20, 'z'),
                                 std::string(3 << 20, 'z') + "\n" + mixed};
    for (const std::string& b : bytes) EXPECT_EQ(ReadAllInBulk(b), ReadAll(b)) << b.substr(0, 20);
}

TEST(LineReaderTest, TellsTheFileSize) {
    TempDir dir;
    for (const std::string& bytes : {std::string(), std::string("a\r\nb"), std::string(5000, 'x')}) {
        dir.write("f.txt", bytes);
        LineReader reader;
        ASSERT_TRUE(reader.Open(dir.file("f.txt")));
        EXPECT_TRUE(reader.FileSizeKnown());
        // The size counts raw bytes, line ends included, so "a\r\nb" gives 4. Reading afterwards
        // must still start at the first byte.
        EXPECT_EQ(reader.FileSize(), static_cast<long long>(bytes.size()));
        std::string line;
        if (!bytes.empty()) {
            EXPECT_TRUE(reader.ReadLine(line));
            EXPECT_EQ(line, bytes.substr(0, bytes.find('\r')));
        }
    }
}

TEST(LineReaderTest, AMissingFileDoesNotOpen) {
    LineReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent/velkorn/file.cfg"));
    EXPECT_FALSE(reader.Open(""));
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(NumberParseTest, TakesTheLongestNumericPrefixLeniently) {
    struct Case {
        const char* text;
        int32_t asInt;
        double asDouble;
    };
    // The integer stops at the first byte that is not a digit, so 1e3x gives 1, while the double
    // takes in the exponent and gives 1000. A blank after the sign leaves no number at all, and
    // 99999999999 is held at the largest int32_t.
    const Case cases[] = {
        {"12A", 12, 12.0},
        {"  4D", 4, 4.0},
        {"-7", -7, -7.0},
        {"+3.5", 3, 3.5},
        {"1200.9", 1200, 1200.9},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {" - 5", 0, 0.0},
        {"1e3x", 1, 1000.0},
        {".25", 0, 0.25},
        {"0.000361849", 0, 0.000361849},
        {"99999999999", 2147483647, 99999999999.0},
        {"-1.5E-2", -1, -0.015},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLeadingInt(c.text), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.asDouble) << c.text;
    }
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("1e999")));
    EXPECT_EQ(ParseLeadingDouble("1e-999"), 0.0);
}

// The field parse of the data files must agree with the general rule on every field of every
// text, whatever the bytes after the field's end (digits here, which a careless word load
// would take in).
TEST(NumberParseTest, FieldParseAgreesWithTheGeneralRule) {
    std::vector<std::string> texts = {"0,",
                                      "-87654321,",
                                      "-0,99999999",
                                      "999999",
                                      "-5,1",
                                      "+000025,",
                                      "1234567,89",
                                      "12345678,9",
                                      "-12345678,",
                                      "  -554,x",
                                      "-,12345678",
                                      "+-5,1234567",
                                      "99999999999,",
                                      "7",
                                      "\xE2\x80\x93"
                                      "5,1234567",
                                      "1234567\r",
                                      "0000000000000012,"};
    std::mt19937 random(3);
    // The characters / and : stand just below '0' and just above '9' in ASCII, where a range check
    // that is off by one would let them in. The fixed seed above gives the same texts on each run.
    const char alphabet[] = "0123456789-+ ,\t\r/:9";
    for (int i = 0; i < 20000; ++i) {
        std::string t(static_cast<std::size_t>(random() % 14), ' ');
        for (char& c : t) c = alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        // The sixteen sevens stay outside every field, since to stops at text.size(), yet they are
        // there to be read.
        const std::string padded = text + std::string(16, '7');
        for (std::size_t from = 0; from <= text.size(); ++from) {
            for (std::size_t to = from; to <= text.size(); ++to) {
                int32_t general = -1;
                ParseLeadingIntSpan(padded.data() + from, padded.data() + to, general);
                ASSERT_EQ(ParseIntField(padded.data() + from, padded.data() + to), general)
                    << '"' << text << "\" [" << from << ", " << to << ")";
                // A field of digits after an optional minus sign (the data file's plain lines).
                const std::string field = text.substr(from, to - from);
                const std::size_t digits = !field.empty() && field[0] == '-' ? 1 : 0;
                // An empty field and a lone minus sign pass this test as well, so ParseDigitsField
                // must agree on them too. Of the text "-5,1" the field "-5" qualifies and "-5,"
                // does not.
                if (field.find_first_not_of("0123456789", digits) == std::string::npos) {
                    ASSERT_EQ(ParseDigitsField(padded.data() + from, padded.data() + to), general)
                        << '"' << field << '"';
                }
            }
        }
    }
}

TEST(NumberParseTest, IgnoresTheProcessLocale) {
    // A host program with a decimal-comma locale must not change how recordings read.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that previous points
    // to.
    const std::string saved = previous ? previous : "C";
    // The chain stops at the first name that works, and that locale stays in force for the check
    // below. A failed call changes nothing, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") &&
        !std::setlocale(LC_NUMERIC, "German_Germany.1252")) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0.5"), 0.5);
    // The locale belongs to the whole process and would reach later tests. EXPECT rather than
    // ASSERT above lets this line run even after a mismatch.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
