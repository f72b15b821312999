/*
 * Checks the brief report writer on records filled by hand, without running an analysis. A test
 * fills the Brief record of a fresh CFaultAnalyzer, Prepare adds the output paths, the fault type
 * code and the line length, and WriteBriefReport turns these into a GBK table and an XML document.
 * What was written is compared byte for byte with reference files, cut into rows and cells, or
 * parsed by xmllint where that is installed. Record and Prepare come before the write, which reads
 * them at that moment. Tests share no output: each works in a temporary directory of its own.
 */
#include "brief/brief_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "brief/brief_checks.h"
#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

using namespace brief_checks;

const std::string kFixtures = std::string(VELKORN_TEST_DATA) + "/brief/";

// Blocks of the fault record: Ia, Ib, Ic, I0, Ua, Ub, Uc, U0 as (RMS, angle), as in
// tests/data/brief/make_fixtures.py, which renders the expected files independently.
const std::array<Block, 3> kFaultBlocks{{
    {1.0, 0.0, 1.0, -120.0, 1.0, 120.0, 0.002, 33.3, 57.735, 0.0, 57.735, -120.0, 57.735, 120.0, 0.01,
     -45.25},
    {12.345, -78.9, 1.02, -121.5, 0.98, 118.7, 11.111, -80.05, 30.123, -2.5, 56.7, -119.9, 57.1, 121.3, 27.4,
     175.6},
    {11.9, -79.4, 1.015, -122.0, 0.975, 119.0, 10.8, -80.5, 31.0, -3.0, 56.8, -120.1, 57.0, 121.0, 26.9,
     176.2},
}};

// The strict comparison keeps room for the NUL: an 8-byte field takes at most 7 bytes of text.
// Clearing the field first removes the rest of an earlier, longer text. A text that is too long
// leaves the field untouched and fails the test, but ASSERT_LT returns only from this helper, so
// the caller runs on.
void SetText(char* field, size_t size, const std::string& text) {
    ASSERT_LT(text.size(), size);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
}

// The packed record's doubles are unaligned: blocks are written through bytes.
void SetBlock(BriefReportRecord& r, size_t b, const Block& values) {
    // A Block is 16 doubles, 128 bytes, which is also the step between the offsets 458, 586 and
    // 714, so one copy fills its block and does not reach the next. b must be below 3.
    std::memcpy(reinterpret_cast<char*>(&r) + kBlockOffsets[b], values.data(), sizeof values);
}

// The record whose expected output is fault.txt and fault.xml: a value changed here must be
// changed there too. Fields not set, such as Recorder, stay empty through the memset.
void FillFaultRecord(BriefReportRecord& r) {
    std::memset(&r, 0, sizeof r);
    SetText(r.SubStation, sizeof r.SubStation, Gbk("东郊变电站"));
    SetText(r.Bay, sizeof r.Bay, Gbk("220kV东西一线"));
    SetText(r.FileName, sizeof r.FileName, Gbk("D:\\录波数据\\东郊\\REC001.CFG"));
    r.StartTime.year = 2026;
    r.StartTime.month = 12;
    r.StartTime.day = 18;
    r.StartTime.hour = 8;
    r.StartTime.minute = 5;
    r.StartTime.second = 7;
    r.StartTime.millisecond = 23;
    r.FaultSample = 1234;
    r.RET = 40.6;
    r.Duration = 60.0;
    SetText(r.FPT, sizeof r.FPT, Gbk("ＡＮ"));
    SetText(r.Phrase, sizeof r.Phrase, "A");
    r.Grounded = 1;
    SetText(r.JPT, sizeof r.JPT, Gbk("Ａ"));
    r.Position = 12.5;
    SetText(r.Range, sizeof r.Range, "InSide");
    r.CHZ = 1;
    r.CHZTime = 1050.3;
    r.Breaker = 1;
    r.DIG = 1;
    r.FaultI = 12.345;
    r.FaultU = 34.5678;
    for (size_t b = 0; b < 3; ++b) SetBlock(r, b, kFaultBlocks[b]);
}

// A context as the pipeline leaves it after the analysis, with its companion paths in dir.
void Prepare(CFaultAnalyzer& a, const TempDir& dir, int32_t faultTypeCode, float lineLengthKm) {
    a.paths.TxtPath = dir.file("REC001.txt");
    a.paths.XmlPath = dir.file("REC001.xml");
    // The code sits in the Summary, not in the Brief record, so a test can render the same full
    // record as a classified fault (1) or as an unclassified one (0).
    a.results.Records.Summary.FaultTypeCode = faultTypeCode;
    a.line.LineLengthKm = lineLengthKm;
}

// One call writes both files, so a test that takes the table from here, directly or through Row,
// can read the document at XmlPath afterwards.
std::string WrittenTable(CFaultAnalyzer& a) {
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    return ReadFileBytes(a.paths.TxtPath);
}

// Rows count from 0, and each call writes the report anew. An index past the end gives a marker
// text, so a short table fails the comparison instead of reading outside the vector.
std::string Row(CFaultAnalyzer& a, size_t row) {
    const std::vector<std::string> rows = Rows(WrittenTable(a));
    return row < rows.size() ? rows[row] : std::string("<missing row>");
}

// ---------------------------------------------------------------------------------------

TEST(BriefTableTest, FaultTableMatchesTheReferenceBytes) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    const std::string table = WrittenTable(a);
    EXPECT_EQ(table, ReadFileBytes(kFixtures + "fault.txt"));

    // 67 rows of 98 bytes, then three empty rows.
    const std::vector<std::string> rows = Rows(table);
    // Must stop here on failure, as the loops index up to row 69. The 98 bytes are 18 before the
    // value cell, 78 for the cell and 2 for the right border.
    ASSERT_EQ(rows.size(), 70u);
    for (size_t i = 0; i < 67; ++i) EXPECT_EQ(rows[i].size(), 98u) << "row " << i;
    for (size_t i = 67; i < 70; ++i) EXPECT_TRUE(rows[i].empty()) << "row " << i;
}

// 160 km also lies beyond the range limit of 1.5 * 50 = 75 km. Code 0 blanks the cells tied to a
// fault type even though the record holds values for them.
TEST(BriefTableTest, UnclassifiedFaultLeavesLocationValuesAndPhasorsBlank) {
    // A first fault located at 3.2 line lengths: its type is cleared but the record is full.
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    a.results.Records.Brief.Position = 160.0;
    Prepare(a, dir, 0, 50.0f);
    EXPECT_EQ(WrittenTable(a), ReadFileBytes(kFixtures + "out_of_zone.txt"));
}

TEST(BriefTableTest, EmptyRecordGivesTheBlankTableAndTheZeroDocument) {
    TempDir dir;
    CFaultAnalyzer a;
    // Only two text fields are set; the rest relies on a new CFaultAnalyzer starting with a zeroed
    // record.
    SetText(a.results.Records.Brief.SubStation, 32, "S");
    SetText(a.results.Records.Brief.FileName, 256, "C:\\rec\\R.CFG");
    Prepare(a, dir, 0, 0.0f);
    EXPECT_EQ(WrittenTable(a), ReadFileBytes(kFixtures + "empty.txt"));
    const std::string xml = ReadFileBytes(a.paths.XmlPath);
    EXPECT_EQ(xml, ReadFileBytes(kFixtures + "empty.xml"));
    EXPECT_EQ(Rows(xml).size(), 73u);
    if (HaveXmllint()) ExpectXmlCarriesRecord(a.paths.XmlPath, a.results.Records.Brief);
}

// Both limits belong to the range. Each case runs with code 0 and code 8 because the range depends
// on position and length alone, not on whether the fault was classified.
TEST(BriefTableTest, RangeIsInsideFromMinusTenKmToOneAndAHalfLineLengths) {
    struct Case {
        double position;
        float length;
        const char* expected;
    };
    // For 100 km the upper limit is 1.5 * 100 = 150 km. A length of 0 puts it at 0, so position 0
    // is still inside; a length of -1 puts it at -1.5, below position 0, hence outside. 33.3 km
    // gives about 49.95, so 50 is outside. NAN satisfies no comparison and has to come out as
    // outside.
    const Case cases[] = {
        {150.0, 100.0f, "区内"},
        {150.001, 100.0f, "区外"},
        {-10.0, 100.0f, "区内"},
        {-10.001, 100.0f, "区外"},
        {0.0, 0.0f, "区内"},
        {0.0, -1.0f, "区外"},
        // The limit is formed in double precision from the single-precision length.
        {1.5 * static_cast<double>(33.3f), 33.3f, "区内"},
        {50.0, 33.3f, "区外"},
        {NAN, 100.0f, "区外"},
    };
    for (const Case& c : cases) {
        for (const int32_t code : {0, 8}) {
            TempDir dir;
            CFaultAnalyzer a;
            a.results.Records.Brief.Position = c.position;
            Prepare(a, dir, code, c.length);
            EXPECT_EQ(Cell(Row(a, 21)), Gbk(c.expected))
                << c.position << " km on " << c.length << " km, code " << code;
            // The XML's Range agrees: "OutSide" where the table says outside, otherwise what
            // the record holds.
            const bool outside = std::string(c.expected) == "区外";
            // Range is not set in this record, so the inside cases expect an empty value and not
            // "InSide": the writer supplies only the word for outside.
            EXPECT_NE(ReadFileBytes(a.paths.XmlPath)
                          .find(outside ? "<Range value=\"OutSide\">\r\n" : "<Range value=\"\">\r\n"),
                      std::string::npos)
                << c.position << " km on " << c.length << " km, code " << code;
        }
    }
}

// Only the eleven fault types have a location, fault values and phasors to show; the
// start-reason analysis's 2048 and codes of no fault type leave those cells blank.
TEST(BriefTableTest, FaultRowsOnlyForTheElevenFaultTypes) {
    // The filled codes are single bits, and the powers of two from 1 to 1024 = 2^10 are eleven
    // values. 2048 is the next power, and 3 has two bits set.
    const struct {
        int32_t code;
        bool filled;
    } cases[] = {{1, true},  {8, true},     {64, true}, {1024, true},
                 {0, false}, {2048, false}, {3, false}, {-1, false}};
    for (const auto& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        FillFaultRecord(a.results.Records.Brief);
        Prepare(a, dir, c.code, 50.0f);
        velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
        const std::vector<std::string> rows = Rows(ReadFileBytes(a.paths.TxtPath));
        ASSERT_EQ(rows.size(), 70u);
        for (size_t row : {19u, 33u, 35u})
            EXPECT_EQ(Cell(rows[row]).empty(), !c.filled) << "code " << c.code << ", row " << row;
        // Phasor rows have columns of their own in place of the value cell, so seven bytes from
        // offset 12 are tested: all blank for a code of no fault type, not all blank for a fault.
        for (size_t row : {39u, 45u, 49u, 65u})
            EXPECT_EQ(rows[row].substr(12, 7) == std::string(7, ' '), !c.filled)
                << "code " << c.code << ", row " << row;
        // The rows that do not depend on the fault type are filled either way.
        EXPECT_EQ(Cell(rows[15]), Gbk("ＡＮ")) << c.code;
    }
}

TEST(BriefTableTest, FileNameCellShowsTheLastComponentOfALongPath) {
    const std::string dir79 = "D:\\" + std::string(75, 'd') + "\\";  // 79 bytes
    const std::string gbkName = Gbk("故障录波");                     // 8 bytes, double-byte
    struct Case {
        const char* what;
        std::string fileName;
        std::string expected;
    };
    // A path of up to 80 bytes is shown whole, a longer one shrinks to what follows its last
    // separator, and if that is still too long it is cut to 80. The last case has 79 + 8 = 87
    // bytes and no separator: byte 80 would be half a character, so the cut falls at 79.
    const Case cases[] = {
        {"80 bytes: whole", dir79 + "R", dir79 + "R"},
        {"81 bytes: last component", dir79 + "RE", "RE"},
        {"81 bytes, no separator: first 80", std::string(81, 'x'), std::string(80, 'x')},
        {"forward slashes separate too", "/" + std::string(80, 'p') + "/REC.CFG", "REC.CFG"},
        {"long last component: cut to 80", "C:\\" + std::string(100, 'n') + ".CFG", std::string(80, 'n')},
        // 0x5C as the second byte of a double-byte character is no separator.
        {"trail byte 0x5C", std::string(75, 'a') + "\\" + Gbk("乗") + "\\" + gbkName, gbkName},
        {"cut before a character that does not fit", std::string(79, 'y') + gbkName, std::string(79, 'y')},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        SetText(a.results.Records.Brief.FileName, 256, c.fileName);
        Prepare(a, dir, 0, 0.0f);
        const std::string row = Row(a, 7);
        ASSERT_EQ(row.size(), 98u) << c.what;
        EXPECT_EQ(row.substr(18, c.expected.size()), c.expected) << c.what;
        // A name of 79 or 80 bytes runs over the right border at bytes 96 and 97, so padding and
        // border are checked only for shorter ones.
        if (c.expected.size() < 78) {
            EXPECT_EQ(row.substr(18 + c.expected.size(), 78 - c.expected.size()),
                      std::string(78 - c.expected.size(), ' '))
                << c.what;
            EXPECT_EQ(row.substr(96), Gbk("┃")) << c.what;
        }
    }
}

TEST(BriefTableTest, ValueEndingInsideTheBorderBlanksItsOtherHalf) {
    // A 79-byte name covers the first byte of the right border; no half character is left.
    TempDir dir;
    CFaultAnalyzer a;
    SetText(a.results.Records.Brief.FileName, 256, std::string(79, 'z'));
    Prepare(a, dir, 0, 0.0f);
    // Label and borders take 18 bytes, the name covers bytes 18 to 96, and the blank replaces byte
    // 97, the second half of the border: 18 + 79 + 1 = 98.
    EXPECT_EQ(Row(a, 7), Gbk("┃故障文件名    ┃") + std::string(79, 'z') + " ");
}

TEST(BriefTableTest, StartTimeSecondsHaveFourDecimalsInAFieldOfSeven) {
    struct Case {
        uint8_t second;
        uint16_t millisecond;
        const char* table;
        const char* xml;
    };
    // The field holds second + millisecond / 1000: 7 and 23 give 7.0230, six characters, so one
    // blank follows the colon. 59.9990 fills all seven. Both files keep that blank.
    const Case cases[] = {{7, 23, "2026年01月02日 03:04: 7.0230", "2026-01-02 03:04: 7.0230"},
                          {59, 999, "2026年01月02日 03:04:59.9990", "2026-01-02 03:04:59.9990"},
                          {0, 0, "2026年01月02日 03:04: 0.0000", "2026-01-02 03:04: 0.0000"}};
    for (const Case& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        RecordTime t{2026, 1, 2, 3, 4, c.second, c.millisecond};
        a.results.Records.Brief.StartTime = t;
        Prepare(a, dir, 0, 0.0f);
        EXPECT_EQ(Cell(Row(a, 9)), Gbk(c.table));
        EXPECT_NE(ReadFileBytes(a.paths.XmlPath).find(std::string("<StartTime value=\"") + c.xml + "\">\r\n"),
                  std::string::npos)
            << c.xml;
    }
}

TEST(BriefTableTest, ReclosureFlagsChooseTheirWords) {
    TempDir dir;
    CFaultAnalyzer a;
    a.results.Records.Brief.CHZTime = 812.25;  // ignored without a reclosure
    // The one flag set here, so of the flag rows 23, 27 and 29 only the last may say yes.
    a.results.Records.Brief.DIG = 1;
    Prepare(a, dir, 0, 0.0f);
    const std::vector<std::string> rows = Rows(WrittenTable(a));
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_EQ(Cell(rows[23]), Gbk("否"));
    EXPECT_EQ(Cell(rows[25]), "");
    EXPECT_EQ(Cell(rows[27]), Gbk("否"));
    EXPECT_EQ(Cell(rows[29]), Gbk("是"));
    EXPECT_EQ(Cell(rows[31]), "");  // reclosing success has no source
}

TEST(BriefTableTest, SingleUnitAnalysisLeavesTheBayBlank) {
    // The single-unit analysis fills no Bay: the cell stays blank and the XML value is empty.
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    std::memset(a.results.Records.Brief.Bay, 0, sizeof a.results.Records.Brief.Bay);
    Prepare(a, dir, 1, 50.0f);
    EXPECT_EQ(Cell(Row(a, 5)), "");
    EXPECT_NE(ReadFileBytes(a.paths.XmlPath).find("<Bay value=\"\">\r\n</Bay>\r\n"), std::string::npos);
}

TEST(BriefTableTest, TextFieldsWithoutTerminatorStayInsideTheirField) {
    TempDir dir;
    CFaultAnalyzer a;
    // FPT and Phrase are neighbours in the record, at bytes 381 and 389, so a search for the NUL
    // beyond the 8 bytes of the field would run from the Fs into the Ps.
    std::memset(a.results.Records.Brief.FPT, 'F', 8);  // no NUL within the field
    std::memset(a.results.Records.Brief.Phrase, 'P', 8);
    Prepare(a, dir, 0, 0.0f);
    EXPECT_EQ(Cell(Row(a, 15)), "FFFFFFFF");
    EXPECT_NE(
        ReadFileBytes(a.paths.XmlPath).find("<FPT value=\"FFFFFFFF\">\r\n<Phrase value=\"PPPPPPPP\">\r\n"),
        std::string::npos);
}

TEST(BriefTableTest, OversizedNumbersStayWithinTheirRow) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    // With fixed decimals 1e300 has 301 digits before the point, far more than the 78 bytes of a
    // cell, so the writer has to cut it; row 11 keeps the leading digits.
    a.results.Records.Brief.RET = 1e300;
    a.results.Records.Brief.Position = -1e300;
    a.results.Records.Brief.FaultI = NAN;
    a.results.Records.Brief.CHZTime = INFINITY;
    Block huge;
    huge.fill(-1e200);
    SetBlock(a.results.Records.Brief, 1, huge);
    // Needs a fault type: with code 0 the location, fault value and phasor cells would be blank
    // and their oversized numbers would not reach the table.
    Prepare(a, dir, 1, 50.0f);
    const std::vector<std::string> rows = Rows(WrittenTable(a));
    ASSERT_EQ(rows.size(), 70u);
    for (size_t i = 0; i < 67; ++i) EXPECT_EQ(rows[i].size(), 98u) << "row " << i;
    EXPECT_EQ(Cell(rows[33]), Gbk("nan    安"));
    EXPECT_EQ(Cell(rows[25]), Gbk("inf   毫秒"));
    EXPECT_EQ(rows[11].substr(18, 4), "1000");
    if (HaveXmllint()) {
        // Only the markup is checked: ExpectXmlCarriesRecord would fail on FaultI, as NAN is not
        // near NAN.
        EXPECT_TRUE(WellFormed(a.paths.XmlPath));
    }
}

// ---------------------------------------------------------------------------------------

TEST(BriefXmlTest, FaultDocumentMatchesTheReferenceAndParses) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    const std::string xml = ReadFileBytes(a.paths.XmlPath);
    EXPECT_EQ(xml, ReadFileBytes(kFixtures + "fault.xml"));
    EXPECT_EQ(Rows(xml).size(), 73u);
    // Skips only after the byte comparison, so the reference check is done even without xmllint.
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint (libxml2-utils) not installed: the document is not parsed";
    ExpectXmlCarriesRecord(a.paths.XmlPath, a.results.Records.Brief);
}

TEST(BriefXmlTest, MarkupCharactersInNamesAreEscaped) {
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint (libxml2-utils) not installed";
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    const std::string station = Gbk("东郊") + "A&B<C>\"D'E";
    const std::string bay = "L1 & L2 \"new\"";
    SetText(a.results.Records.Brief.SubStation, 32, station);
    SetText(a.results.Records.Brief.Bay, 32, bay);
    SetText(a.results.Records.Brief.JPT, 8, "<&>");
    Prepare(a, dir, 1, 50.0f);
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    ExpectXmlCarriesRecord(a.paths.XmlPath, a.results.Records.Brief);
    // A parser also accepts a bare > or ' inside a double-quoted attribute value, so reading the
    // values back does not prove that these two are escaped; the bytes are searched for that.
    EXPECT_NE(ReadFileBytes(a.paths.XmlPath)
                  .find("<SubStation value=\"" + Gbk("东郊") + "A&amp;B&lt;C&gt;&quot;D&apos;E\">"),
              std::string::npos);
    // The table shows the names as they are.
    const std::vector<std::string> rows = Rows(ReadFileBytes(a.paths.TxtPath));
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_EQ(Cell(rows[1]), station);
    EXPECT_EQ(Cell(rows[5]), bay);
}

TEST(BriefXmlTest, NameCutInsideACharacterStillParses) {
    // A 16-character station name cut to 31 bytes ends in the first byte of a character.
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint (libxml2-utils) not installed";
    TempDir dir;
    CFaultAnalyzer a;
    const std::string name = Gbk("东郊二百二十千伏变电站第一号录波");
    ASSERT_EQ(name.size(), 32u);
    SetText(a.results.Records.Brief.SubStation, 32, name.substr(0, 31));
    Prepare(a, dir, 0, 0.0f);
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    ASSERT_TRUE(WellFormed(a.paths.XmlPath));
    // The document leaves out the lone first byte, as half a character is malformed in the
    // declared encoding: 31 bytes become 30, which is 15 whole characters.
    EXPECT_EQ(XPathText(a.paths.XmlPath, "/RecorderReport/SubStation/@value"), name.substr(0, 30));
    // The table keeps the field's bytes.
    EXPECT_EQ(Cell(Rows(ReadFileBytes(a.paths.TxtPath)).at(1)), name.substr(0, 31));
}

// ---------------------------------------------------------------------------------------

TEST(BriefReportTest, WritingChangesNeitherTheRecordNorTheSummary) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    const ResultRecords before = a.results.Records;
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    EXPECT_EQ(std::memcmp(&before, &a.results.Records, sizeof before), 0);
}

TEST(BriefReportTest, NoTableMeansNoDocument) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    // The directory does not exist, so the table cannot be created. XmlPath is still writable, and
    // its absence shows that the document depends on the table being written.
    a.paths.TxtPath = dir.file("missing/REC001.txt");
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    EXPECT_FALSE(FileExists(a.paths.TxtPath));
    EXPECT_FALSE(FileExists(a.paths.XmlPath));
}

TEST(BriefReportTest, UnwritableDocumentKeepsTheTable) {
    TempDir dir;
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    a.paths.XmlPath = dir.file("missing/REC001.xml");
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    EXPECT_EQ(ReadFileBytes(a.paths.TxtPath), ReadFileBytes(kFixtures + "fault.txt"));
    EXPECT_FALSE(FileExists(a.paths.XmlPath));
}

TEST(BriefReportTest, ExistingFilesAreReplaced) {
    TempDir dir;
    // Longer than the new table, which has 67 * 100 + 3 * 2 = 6706 bytes with its line ends:
    // overwriting without truncating would leave old text at the end.
    dir.write("REC001.txt", std::string(20000, 'o'));
    dir.write("REC001.xml", std::string(20000, 'o'));
    CFaultAnalyzer a;
    FillFaultRecord(a.results.Records.Brief);
    Prepare(a, dir, 1, 50.0f);
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    EXPECT_EQ(ReadFileBytes(a.paths.TxtPath), ReadFileBytes(kFixtures + "fault.txt"));
    EXPECT_EQ(ReadFileBytes(a.paths.XmlPath), ReadFileBytes(kFixtures + "fault.xml"));
}

}  // namespace
