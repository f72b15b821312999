// The .CFG text encodings: recognised from the bytes of whole names, and converted to GBK (for
// the library's files) and to UTF-8 (for display), checked against the C library's converter.
#include "platform/text_encodings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gbk.h"

namespace {

// "Подстанция Южная" and "Ток фазы А" in CP1251.
const std::string kCp1251Station = "\xCF\xEE\xE4\xF1\xF2\xE0\xED\xF6\xE8\xFF \xDE\xE6\xED\xE0\xFF";
const std::string kCp1251Channel = "\xD2\xEE\xEA \xF4\xE0\xE7\xFB \xC0";

}  // namespace

TEST(TextEncodings, RecognisedFromTheBytes) {
    struct {
        const char* what;
        std::string text;
        TextEncoding expected;
    } const cases[] = {
        {"ASCII", "SUBSTATION_A\nUA\nL1_IA", TextEncoding::kGbk},
        {"GBK Chinese", Gbk("220kV变电站\n母线A相电压\n线路1_Ia"), TextEncoding::kGbk},
        {"UTF-8 Chinese", "220kV变电站\n母线A相电压", TextEncoding::kUtf8},
        {"UTF-8 Cyrillic", "Подстанция Южная\nТок фазы А", TextEncoding::kUtf8},
        {"CP1251 Cyrillic", kCp1251Station + "\n" + kCp1251Channel, TextEncoding::kCp1251},
        {"Latin-1 accents", "Poste Caf\xE9\nCorrente fase A", TextEncoding::kLatin1},
        {"Latin-1 letters side by side", "Esta\xE7\xE3o de Medi\xE7\xE3o,Oscil\xF3grafo",
         TextEncoding::kLatin1},
        // Latin-1 whose accented letters each pair with the next byte into a GBK character
        // reads as GBK: it needs the encoding named.
        {"Latin-1 that is also GBK", "Esta\xE7\xE3o S\xE3o Paulo", TextEncoding::kGbk},
        {"GBK beside lower-case letters", Gbk("hh1x_211开关_Ia\nkV母线"), TextEncoding::kGbk},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectTextEncoding(c.text), c.expected) << c.what;
}

TEST(TextEncodings, ConvertedToGbkWithQuestionMarksForWhatGbkCannotHold) {
    EXPECT_EQ(GbkFromText(kCp1251Station, TextEncoding::kCp1251), Gbk("Подстанция Южная"));
    EXPECT_EQ(GbkFromText("变电站 Ток", TextEncoding::kUtf8), Gbk("变电站 Ток"));
    EXPECT_EQ(GbkFromText("Z\xFCrich", TextEncoding::kLatin1), Gbk("Zürich"));
    EXPECT_EQ(GbkFromText("\xD8rsted \xA7", TextEncoding::kLatin1), "?rsted " + Gbk("§"));
    EXPECT_EQ(GbkFromText("Ørsted", TextEncoding::kUtf8), "?rsted");
    EXPECT_EQ(GbkFromText(Gbk("母线"), TextEncoding::kGbk), Gbk("母线"));
    // Every CP1251 byte has its own character (0x98 none).
    EXPECT_EQ(Utf8FromCodePage("\x80\x98\xA8\xB9\xC0\xFF", TextEncoding::kCp1251), "Ђ?Ё№Ая");
}

TEST(TextEncodings, NamesAndWellFormedness) {
    TextEncoding e = TextEncoding::kGbk;
    for (const char* name :
         {"UTF-8", "utf8", "CP1251", "windows-1251", "latin1", "ISO-8859-1", "GB2312", "auto"})
        EXPECT_TRUE(ParseTextEncoding(name, e)) << name;
    EXPECT_FALSE(ParseTextEncoding("koi8-r", e));
    for (TextEncoding each : {TextEncoding::kAuto, TextEncoding::kGbk, TextEncoding::kUtf8,
                              TextEncoding::kCp1251, TextEncoding::kLatin1}) {
        ASSERT_TRUE(ParseTextEncoding(TextEncodingName(each), e));
        EXPECT_EQ(e, each);
    }
    EXPECT_TRUE(IsWellFormedGbk(Gbk("母线")));
    EXPECT_FALSE(IsWellFormedGbk("\xC4"));           // a lead byte at the end
    EXPECT_FALSE(IsWellFormedGbk("\xC4 "));          // a blank is no trail byte
    EXPECT_FALSE(IsWellFormedGbk("\xFF\xC0"));       // 0xFF leads nothing
    EXPECT_FALSE(IsWellFormedUtf8("\xE6\xAF"));      // cut short
    EXPECT_FALSE(IsWellFormedUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(IsWellFormedUtf8("\xED\xA0\x80"));  // a surrogate
}
