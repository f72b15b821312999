// The combined file (.cff): its section markers, its sections, and the recording read from it
// against the same recording read from its own files.
#include "comtrade/combined_file.h"

#include <gtest/gtest.h>

#include <string>

#include "comtrade/recording_files.h"

namespace {

using velkorn::comtrade::CombinedSections;
using velkorn::comtrade::FindCombinedSections;
using velkorn::comtrade::ParseSectionMarker;
using velkorn::comtrade::SectionMarker;

// Every line goes through ParseSectionMarker by itself, so these cases fix the marker grammar
// without a file: letter case, outer blanks, a missing colon and two leading dashes are tolerated,
// while a single dash or text after the closing dashes is not.
TEST(SectionMarkerTest, MarkersAsWrittenAndLinesThatAreNone) {
    struct Case {
        const char* line;
        bool marker;
        // The section name is expected in the letter case of the line, so "inf" stays lower case.
        const char* section;
        const char* form;
        // -1 stands for a marker that gives no byte count; a colon after the form with no number,
        // or with "12x", makes the whole line no marker.
        long long bytes;
    };
    const Case cases[] = {
        {"--- file type: CFG ---", true, "CFG", "", -1},
        {"--- file type: DAT ASCII ---", true, "DAT", "ASCII", -1},
        {"--- file type: DAT BINARY32: 40020 ---", true, "DAT", "BINARY32", 40020},
        {"--- file type: DAT FLOAT32:4214---", true, "DAT", "FLOAT32", 4214},
        {"  --- FILE TYPE: inf ---  ", true, "inf", "", -1},
        {"--- file type  CFG ---", true, "CFG", "", -1},  // no colon
        {"-- file type  DAT ---", true, "DAT", "", -1},   // two dashes, no form
        {"--- file type: DAT BINARY: ---", false, "", "", -1},
        {"--- file type: DAT BINARY: 12x ---", false, "", "", -1},
        {"--- file type: ---", false, "", "", -1},
        {"- file type: CFG ---", false, "", "", -1},
        {"--- file kind: CFG ---", false, "", "", -1},
        {"--- file type: CFG --- extra", false, "", "", -1},
        {"STATION,REC,2013", false, "", "", -1},
    };
    for (const Case& c : cases) {
        SectionMarker m;
        ASSERT_EQ(ParseSectionMarker(c.line, m), c.marker) << c.line;
        // For a rejected line only the return value is checked; the other expected fields are
        // placeholders.
        if (!c.marker) continue;
        EXPECT_EQ(m.section, c.section) << c.line;
        EXPECT_EQ(m.form, c.form) << c.line;
        EXPECT_EQ(m.bytes, c.bytes) << c.line;
    }
}

// A two-sample recording (one analog channel, one status channel) as separate files and as the
// sections of one file, with the data section followed by bytes beyond its count.
struct TwoForms {
    std::string cfg = MakeCfg1999(1, 1, 2, "BINARY");
    // A record takes 4 bytes of number, 4 of time stamp, 2 for the analog sample and 2 for the
    // status word: 12 bytes, so two records make the 24 that the data markers state.
    std::string dat = BinaryRecord(1, 0, {7}, {1}) + BinaryRecord(2, 500, {-9}, {0});
    std::string Combined(const std::string& inf, const std::string& datMarker) const {
        // A marker has to start its own line, so inf must be empty or end with a line end. The
        // closing "--- trailing" adds 12 bytes that begin like a marker but are not one.
        return "\xEF\xBB\xBF--- file type: CFG ---\r\n" + cfg + "--- file type: INF ---\r\n" + inf +
               "--- file type: HDR ---\r\nfree text\r\n" + datMarker + "\r\n" + dat + "--- trailing";
    }
};

TEST(CombinedFileTest, SectionsAndTheRecordingReadFromThem) {
    const TwoForms forms;
    TempDir dir;
    const std::string inf = "[Public Record_Information]\r\nSource=S,R,VOLQINF_V2\r\n";
    dir.write("R.cff", forms.Combined(inf, "--- file type: DAT BINARY: 24 ---"));
    CombinedSections s;
    ASSERT_EQ(FindCombinedSections(dir.file("R.cff"), s), 0);
    ASSERT_TRUE(s.combined);
    EXPECT_TRUE(s.hasInf);
    // The byte order mark takes 3 bytes and the first marker 22 plus its line end, so the
    // configuration starts at byte 27 of the file.
    EXPECT_EQ(s.cfg.offset, 3 + 24);
    EXPECT_EQ(s.cfg.length, static_cast<long long>(forms.cfg.size()));
    EXPECT_EQ(s.inf.length, static_cast<long long>(inf.size()));
    // The count in the marker ends the section, not the end of the file, which lies 12 bytes
    // further on.
    EXPECT_EQ(s.dat.length, 24);

    TestRecording apart(forms.cfg, &forms.dat);
    ASSERT_EQ(apart.ReadBoth(), 0);
    Recording combined;
    ASSERT_EQ(velkorn::comtrade::ReadConfiguration(dir.file("R.cff"), combined), 0);
    // No none.dat is written to the folder, so success means the samples came from the combined
    // file remembered by ReadConfiguration.
    ASSERT_EQ(velkorn::comtrade::ReadData(dir.file("none.dat"), nullptr, combined), 0);
    EXPECT_EQ(combined.StationName, apart.recording.StationName);
    EXPECT_EQ(combined.InformationPart.offset, s.inf.offset);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(combined.SampleTimes[i], apart.recording.SampleTimes[i]);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(combined.Channels[j].Raw[i], apart.recording.Channels[j].Raw[i]);
            // Exact equality is right here: both forms hold the same bytes and go through the same
            // scaling.
            EXPECT_EQ(combined.Channels[j].Values[i], apart.recording.Channels[j].Values[i]);
        }
    }
}

TEST(CombinedFileTest, DamagedCombinedFilesGetTheirStatus) {
    const TwoForms forms;
    struct Case {
        const char* what;
        std::string text;
        // datStatus counts only where cfgStatus is 0, since the data is not read after a failed
        // configuration.
        int32_t cfgStatus, datStatus;
    };
    const std::string whole = forms.Combined("", "--- file type: DAT BINARY: 24 ---");
    // Without a count the section runs to the end, 24 + 12 = 36 bytes, and the two configured
    // samples are still read. A count of 23 leaves the second record one byte short, which fails
    // although the file holds that byte.
    const Case cases[] = {
        {"blank information section", forms.Combined("\r\n  \r\n", "--- file type: DAT BINARY: 24 ---"), 0,
         0},
        {"data marker without a count: to the end", forms.Combined("", "--- file type: DAT BINARY ---"), 0,
         0},
        {"a count beyond the file", forms.Combined("", "--- file type: DAT BINARY: 9999 ---"), 0, 0},
        {"a count one record short", forms.Combined("", "--- file type: DAT BINARY: 23 ---"), 0,
         VELKORN_E_SHORT},
        {"no data section", whole.substr(0, whole.find("--- file type: DAT")), VELKORN_E_SHORT, 0},
        {"data before the configuration", "--- file type: DAT ASCII ---\r\n1,0,7,1\r\n", VELKORN_E_SHORT, 0},
        {"configuration section ends early",
         "--- file type: CFG ---\r\n" + forms.cfg.substr(0, 40) + "--- file type: DAT BINARY: 24 ---\r\n" +
             forms.dat,
         VELKORN_E_SHORT, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("R.cff", c.text);
        Recording r;
        ASSERT_EQ(velkorn::comtrade::ReadConfiguration(dir.file("R.cff"), r), c.cfgStatus) << c.what;
        if (c.cfgStatus != 0) continue;
        EXPECT_EQ(velkorn::comtrade::ReadData(dir.file("none.dat"), nullptr, r), c.datStatus) << c.what;
        EXPECT_TRUE(r.InformationPart.path.empty()) << c.what;  // no text in it
    }
}

}  // namespace
