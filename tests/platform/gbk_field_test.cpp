#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gbk_field.h"

namespace {

// The field after copying, all of its bytes (the zero fill included).
std::string Copied(std::size_t capacity, std::string_view src) {
    std::string field(capacity + 2, '#');  // two guard bytes after the field
    CopyGbkField(field.data(), capacity, src);
    EXPECT_EQ(field.substr(capacity), "##") << "wrote past the field";
    return field.substr(0, capacity);
}

TEST(GbkFieldTest, CopiesAndZeroFillsATextThatFits) {
    EXPECT_EQ(Copied(8, "KA"), std::string("KA\0\0\0\0\0\0", 8));
    EXPECT_EQ(Copied(8, "1234567"), std::string("1234567\0", 8));
    EXPECT_EQ(Copied(8, ""), std::string(8, '\0'));
    EXPECT_EQ(Copied(4, std::string_view()), std::string(4, '\0'));  // a view without storage
}

TEST(GbkFieldTest, CutsALongTextOnlyBetweenCharacters) {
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
        {3, "\xB0" "1x", "\xB0" "1"},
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

TEST(GbkFieldTest, StopsAtAnEmbeddedNulAndWritesNothingWithoutCapacity) {
    EXPECT_EQ(Copied(6, std::string("AB\0CD", 5)), std::string("AB\0\0\0\0", 6));
    char untouched = '#';
    CopyGbkField(&untouched, 0, "A");
    EXPECT_EQ(untouched, '#');
}

}  // namespace
