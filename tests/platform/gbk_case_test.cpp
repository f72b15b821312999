#include <gtest/gtest.h>

#include "platform/gbk_case.h"

namespace {

TEST(GbkCaseTest, UpperCasesAsciiLettersAndKeepsDoubleByteCharacters) {
    EXPECT_EQ(UpperCaseGbk("kV"), "KV");
    EXPECT_EQ(UpperCaseGbk("mVar1"), "MVAR1");
    EXPECT_EQ(UpperCaseGbk(""), "");
    // The Ohm sign and a character whose trail byte is 'a' stay as they are.
    EXPECT_EQ(UpperCaseGbk("k\xA6\xB8"), "K\xA6\xB8");
    EXPECT_EQ(UpperCaseGbk("\x81" "a" "b"), "\x81" "a" "B");
    // A lead byte at the end or before a non-trail byte stands alone.
    EXPECT_EQ(UpperCaseGbk("a\x81"), "A\x81");
    EXPECT_EQ(UpperCaseGbk("\x81\x7F" "a"), "\x81\x7F" "A");
}

}  // namespace
