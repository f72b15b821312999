#include "platform/gbk_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gbk_text.h"

namespace {

// "线路" (line) in GBK: two double-byte characters.
const std::string kLine = "\xCF\xDF\xC2\xB7";

TEST(CopyGbkFieldTest, CutsAtAWholeCharacterAndZeroFillsTheField) {
    struct Case {
        std::string src;
        std::size_t capacity;
        std::string expected;
    };
    const Case cases[] = {
        {"Feeder", 8, "Feeder"},
        {"Feeder 1 north", 8, "Feeder "},  // capacity - 1 bytes
        {kLine, 5, kLine},                 // four bytes fit
        {kLine, 4, kLine.substr(0, 2)},    // the second character would be split
        {"A" + kLine, 3, "A"},             // lead byte never copied alone
        {"A" + kLine, 4, "A" + kLine.substr(0, 2)},
        {"\x81\x5D]", 3, "\x81\x5D"},         // trail byte ']' belongs to its character
        {"ab\x81", 8, "ab\x81"},              // a lone lead byte at the end is one byte
        {std::string("ab\0cd", 5), 8, "ab"},  // a NUL ends the text
        {"x", 1, ""},
    };
    for (const Case& c : cases) {
        char field[16];
        std::memset(field, 'Z', sizeof field);
        CopyGbkField(field, c.capacity, c.src);
        EXPECT_EQ(std::string(field), c.expected) << c.src << " into " << c.capacity;
        for (std::size_t i = c.expected.size(); i < c.capacity; ++i) EXPECT_EQ(field[i], '\0') << i;
        for (std::size_t i = c.capacity; i < sizeof field; ++i)
            EXPECT_EQ(field[i], 'Z') << "wrote past the field";
    }
}

// The field after copying, all of its bytes (the zero fill included).
std::string Copied(std::size_t capacity, std::string_view src) {
    std::string field(capacity + 2, '#');  // two guard bytes after the field
    CopyGbkField(field.data(), capacity, src);
    EXPECT_EQ(field.substr(capacity), "##") << "wrote past the field";
    return field.substr(0, capacity);
}

TEST(CopyGbkFieldTest, CopiesAndZeroFillsATextThatFits) {
    EXPECT_EQ(Copied(8, "KA"), std::string("KA\0\0\0\0\0\0", 8));
    EXPECT_EQ(Copied(8, "1234567"), std::string("1234567\0", 8));
    EXPECT_EQ(Copied(8, ""), std::string(8, '\0'));
    EXPECT_EQ(Copied(4, std::string_view()), std::string(4, '\0'));  // a view without storage
}

TEST(CopyGbkFieldTest, CutsALongTextOnlyBetweenCharacters) {
    const std::string feeder = "\xC0\xA1\xCF\xDF";  // two double-byte characters
    struct Case {
        std::size_t capacity;
        std::string src;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {8, "ABCDEFGHIJ", "ABCDEFG"},
        {6, "A" + feeder + "B", "A" + feeder},
        {5, "A" + feeder, "A\xC0\xA1"},  // the second character would need byte 5
        {4, "AB" + feeder, "AB"},
        {3, feeder, "\xC0\xA1"},
        {2, feeder, ""},
        // A trail byte may be an ASCII letter or '\\'; the pair still stays whole.
        {3, "\x81\x40\x81\x5C", "\x81\x40"},
        {3, "x\x81\x5Cz", "x"},
        // A lead byte without a valid trail (0x7F, a digit, the end of the text) is a single byte.
        {3, "\x81\x7F", "\x81\x7F"},
        {3,
         "\xB0"
         "1x",
         "\xB0"
         "1"},
        {3, "a\xB0", "a\xB0"},
        {2, "\xFF\xFF", "\xFF"},
        {1, "A", ""},
    };
    for (const Case& k : cases) {
        std::string expected = k.kept;
        expected.resize(k.capacity, '\0');
        EXPECT_EQ(Copied(k.capacity, k.src), expected) << k.capacity << " " << k.src;
    }
}

TEST(CopyGbkFieldTest, ACapacityOfZeroWritesNothing) {
    char field[2] = {'Z', 'Z'};
    CopyGbkField(field, 0, "abc");
    EXPECT_EQ(field[0], 'Z');
}

TEST(GbkTextTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
    // 0x81 0x61 and 0x81 0x41 are two different characters whose trail bytes are 'a' and 'A'.
    EXPECT_EQ(GbkUpper("jump_a\x81\x61"), "JUMP_A\x81\x61");
    EXPECT_TRUE(GbkEqualNoCase("Jump_A", "jUMP_a"));
    EXPECT_FALSE(GbkEqualNoCase("\x81\x61", "\x81\x41"));
    EXPECT_EQ(GbkFind("[\x81\x5D]", ']'), 3u);
    EXPECT_EQ(TrimBlanks(" \t x y \r"), "x y");
}

}  // namespace
