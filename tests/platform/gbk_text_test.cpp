#include "platform/gbk_text.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkTextTest, UpperCasesAsciiLettersAndKeepsDoubleByteCharacters) {
    EXPECT_EQ(GbkUpper("kV"), "KV");
    EXPECT_EQ(GbkUpper("mVar1"), "MVAR1");
    EXPECT_EQ(GbkUpper(""), "");
    // The Ohm sign and a character whose trail byte is 'a' stay as they are.
    EXPECT_EQ(GbkUpper("k\xA6\xB8"), "K\xA6\xB8");
    EXPECT_EQ(GbkUpper("\x81"
                       "a"
                       "b"),
              "\x81"
              "a"
              "B");
    // A lead byte at the end or before a non-trail byte stands alone.
    EXPECT_EQ(GbkUpper("a\x81"), "A\x81");
    EXPECT_EQ(GbkUpper("\x81\x7F"
                       "a"),
              "\x81\x7F"
              "A");
}

}  // namespace
