/*
 * Builds small configuration texts, reads each through a fresh recording, and compares the
 * returned status and the stored fields with values worked out by hand. The tests start with the
 * station line and the failures, then follow the file downwards through channels, rates and the
 * closing lines, and end with the field splitting that the reading rests on. Most cases change one
 * line of an otherwise readable file, so a difference points to that line. No recording is used
 * for two texts, so no case depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comtrade/field_split.h"
#include "comtrade/recording_files.h"

namespace {

// The first `lines` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, int lines) {
    // The position moves to just after each LF. If the text has fewer lines it becomes npos, and
    // substr then returns the whole text. For "a\nb\n" and one line, the LF is at 1, the position
    // becomes 2 and the result is "a\n".
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return text.substr(0, at);
}

// A 1999-form file with one voltage channel around the given rate section.
std::string CfgWithRates(const std::string& rateSection) {
    // The section must bring its own count line and rate lines, each with its LF, as the start
    // time follows directly.
    return "S,R,1999\n1,1A,0D\n1,U,A,,V,1,0,0,0,0,1,1,S\n50\n" + rateSection +
           "01/01/2020,00:00:00.0\n01/01/2020,00:00:00.0\nASCII\n1\n";
}

TEST(CfgStationLineTest, NamesAndRevisionYear) {
    struct Case {
        const char* line;
        const char* station;
        const char* recorder;
        uint16_t revision;
    };
    const Case cases[] = {
        {"  ST A ,REC 1  ,1999", "ST A ", "REC 1", 1999},  // station keeps its trailing blanks
        {"ST,REC", "ST", "REC", 0},                        // 1991 form
        {"ST, REC ,2013", "ST", " REC", 2013},
        {"ST,REC,1999,extra", "ST", "REC", 1999},
        {"ST,REC,70000", "ST", "REC", 70000 - 65536},  // 16-bit revision field
        {"ST,REC,", "ST", "REC", 0},
    };
    for (const Case& c : cases) {
        std::string cfg = MakeCfg1999(1, 0, 1, "ASCII");
        // Only the first line is replaced. The rest is taken from its LF onwards, so the case's
        // line needs no line end of its own.
        cfg = std::string(c.line) + cfg.substr(cfg.find('\n'));
        TestRecording rec(cfg);
        rec.ReadCfg();
        EXPECT_EQ(rec.recording.StationName, c.station) << c.line;
        EXPECT_EQ(rec.recording.RecorderId, c.recorder) << c.line;
        EXPECT_EQ(rec.recording.RevisionYear, c.revision) << c.line;
    }
}

// Every line the reader needs, cut off in turn: 1002 until the file is complete.
TEST(CfgFailureTest, AFileThatEndsBeforeANeededLineGives1002) {
    // With 11 lines kept only the last one is gone, and the 1999 form still counts as short. With
    // 0 kept the file is empty and gives the same status.
    const std::string full = MakeCfg1999(2, 1, 10, "ASCII");  // 12 lines
    for (int kept = 0; kept < 12; ++kept) {
        TestRecording rec(FirstLines(full, kept));
        EXPECT_EQ(rec.ReadCfg(), VELKORN_E_SHORT) << kept << " lines";
    }
    TestRecording rec(full);
    EXPECT_EQ(rec.ReadCfg(), 0);
}

TEST(CfgFailureTest, StatusOfEachBadLine) {
    struct Case {
        std::string cfg;
        int32_t status;
    };
    const std::string valid = MakeCfg1999(1, 0, 10, "ASCII");
    // This starts at the LF, so a case can put its own first line in front.
    const std::string afterLine1 = valid.substr(valid.find('\n'));
    // A channel total that is zero, negative or not a number gives the same status as a file that
    // ends early. Faults in the rate section give the format status instead: the number of rates
    // must lie between 1 and 10000, and each rate line needs its comma.
    const Case cases[] = {
        {"STATION WITHOUT SEPARATOR" + afterLine1, VELKORN_E_SHORT},
        {"S,R,1999\n0,0A,0D\n", VELKORN_E_SHORT},
        {"S,R,1999\n-3,0A,0D\n", VELKORN_E_SHORT},
        {"S,R,1999\nabc\n", VELKORN_E_SHORT},
        {CfgWithRates("0\n1000,10\n"), VELKORN_E_FORMAT},
        {CfgWithRates("-1\n1000,10\n"), VELKORN_E_FORMAT},
        {CfgWithRates("10001\n1000,10\n"), VELKORN_E_FORMAT},
        {CfgWithRates("1\n1000 10\n"), VELKORN_E_FORMAT},  // rate line without a comma
        {CfgWithRates("1\n1000;10\n"), VELKORN_E_FORMAT},  // the rate line's comma is always ','
        {CfgWithRates("1\n1000,10\n"), 0},
    };
    for (const Case& c : cases) {
        TestRecording rec(c.cfg);
        EXPECT_EQ(rec.ReadCfg(), c.status) << c.cfg;
    }
    TempDir dir;
    Recording missing;
    // A missing file and an empty path are told apart from a short file by their own status.
    EXPECT_EQ(velkorn::comtrade::ReadConfiguration(dir.file("MISSING.CFG"), missing), VELKORN_E_OPEN);
    EXPECT_EQ(velkorn::comtrade::ReadConfiguration("", missing), VELKORN_E_OPEN);
}

// Each text has one channel line but announces far more. The null pointer shows that the total is
// refused before any channel memory is taken. 70000 is a modest figure, so the refusal depends on
// what the file holds and not on a huge number alone.
TEST(CfgFailureTest, AChannelCountTheFileCannotHoldAllocatesNothing) {
    for (const char* counts : {"99999999,1A,0D", "2147483647,0A,2147483647D", "70000,70000A,0D"}) {
        TestRecording rec(std::string("S,R,1999\n") + counts + "\n1,U,A,,V,1,0,0,0,0,1,1,S\n");
        EXPECT_EQ(rec.ReadCfg(), VELKORN_E_SHORT) << counts;
        EXPECT_EQ(rec.recording.Channels, nullptr) << counts;
    }
}

TEST(CfgChannelTest, Analog1991AndAnalog1999Lines) {
    // The first line has no year, which makes this the 1991 form: analog lines end after the two
    // limits and carry no ratings and no primary or secondary letter.
    TestRecording rec(
        "S,R\n3,2A,1D\n"
        "1, Ia ,A,Line 1,kA,0.1,0.5,3,-99,99\n"
        "2,Un,N,,mA,2,0,0,-99,99\n"
        "3, Trip A ,x,ignored,more\n"
        "50\n1\n1000,4\n01/02/03,04:05:06.7\n01/02/03,04:05:06.7\nASCII\n"
        "7\n");  // a 1991 file has no time multiplier line: this one stays unread
    ASSERT_EQ(rec.ReadCfg(), 0);
    const Recording& r = rec.recording;
    EXPECT_EQ(r.RevisionYear, 0);
    EXPECT_FLOAT_EQ(r.TimeMultiplier, 1.0f);
    const ComtradeChannel& ia = r.Channels[0];
    EXPECT_EQ(ia.Number, 1);
    // Number is the figure written in the file, while Index is the position in the array and
    // counts from 0.
    EXPECT_EQ(ia.Index, 0);
    EXPECT_EQ(ia.Name, "Ia");
    EXPECT_EQ(ia.Phase, "A");
    EXPECT_EQ(ia.Circuit, "Line 1");
    EXPECT_EQ(ia.Unit, "KA");
    EXPECT_EQ(ia.Kind, 2);
    EXPECT_FLOAT_EQ(ia.A, 0.1f);
    EXPECT_FLOAT_EQ(ia.B, 0.5f);
    EXPECT_FLOAT_EQ(ia.Skew, 3.0f);
    EXPECT_FLOAT_EQ(ia.Primary, 1.0f);  // no ratings in the 1991 form
    // Without the letter the channel gets 2, the same value that S gives in the 1999 form below.
    EXPECT_EQ(ia.PsFlag, 2);
    EXPECT_EQ(ia.SampleCount, 4);
    EXPECT_EQ(r.Channels[1].Unit, "MA");
    EXPECT_EQ(r.Channels[1].Index, 1);
    // The total is 3 and the analog count 2, so the third line is a digital channel. It keeps its
    // number and name; the later fields are left out, which is why the phase is empty and not "x".
    const ComtradeChannel& trip = r.Channels[2];
    EXPECT_EQ(trip.Kind, -1);
    EXPECT_EQ(trip.Name, "Trip A");
    EXPECT_EQ(trip.Phase, "");
    EXPECT_EQ(trip.Number, 3);
    EXPECT_EQ(trip.Index, 2);

    TestRecording rec99(
        "S,R,1999\n2,2A,0D\n"
        "1,Ua,B,Line1,kV,0.25,-1,2,-99,99,110,0.1, p \n"
        "2,Ib,C,,kA,1,0,0,-99,99,1200,1,S\n"
        "50\n1\n1000,4\n01/02/2003,04:05:06.7\n01/02/2003,04:05:06.7\nASCII\n0\n");
    ASSERT_EQ(rec99.ReadCfg(), 0);
    const ComtradeChannel& ua = rec99.recording.Channels[0];
    // The letter is taken in either case and with blanks around it, as " p " shows.
    EXPECT_EQ(ua.PsFlag, 1);
    EXPECT_EQ(ua.Unit, "V");  // kV primary values are rated per volt
    EXPECT_EQ(ua.Kind, 1);
    EXPECT_FLOAT_EQ(ua.Primary, 110.0f);
    EXPECT_FLOAT_EQ(ua.Secondary, 0.1f);
    // 110 over 0.1 is 1100, and the factor 0.001 that goes with the change from kV to V makes it
    // 1.1.
    EXPECT_FLOAT_EQ(ua.Ratio, static_cast<float>((110.0f / 0.1f) * 0.001));
    const ComtradeChannel& ib = rec99.recording.Channels[1];
    EXPECT_EQ(ib.PsFlag, 2);
    EXPECT_EQ(ib.Unit, "KA");
    // For the channel marked S the unit stays in KA and no factor comes in: 1200 over 1.
    EXPECT_FLOAT_EQ(ib.Ratio, 1200.0f);
    EXPECT_FLOAT_EQ(rec99.recording.TimeMultiplier, 1.0f);  // 0 means 1
}

TEST(CfgChannelTest, UnitTextGivesTheMeasuredQuantity) {
    struct Case {
        const char* unit;
        const char* stored;
        int32_t kind;
    };
    // The unit is trimmed and upper-cased, then compared as a whole. A text that only begins with
    // a known unit, such as "VA" or "ampere", gives 0, and so does a prefix that is not on the
    // list, as in "GV". Upper-casing has to step over double-byte characters: the 0x61 in the last
    // case is also the ASCII letter a, and changing it would make another character.
    const Case cases[] = {
        {"V", "V", 1},
        {"kV", "KV", 1},
        {"mv", "MV", 1},
        {"A", "A", 2},
        {" ka ", "KA", 2},
        {"mA", "MA", 2},
        {"\xA6\xB8", "\xA6\xB8", 10},
        {"k\xA6\xB8", "K\xA6\xB8", 10},
        {"M\xA6\xB8", "M\xA6\xB8", 10},
        {"W", "W", 7},
        {"kw", "KW", 7},
        {"MW", "MW", 7},
        {"Hz", "HZ", 0},
        {"", "", 0},
        {"VA", "VA", 0},
        {"K", "K", 0},
        {"ampere", "AMPERE", 0},
        {"GV", "GV", 0},
        {"\xB5\x61", "\xB5\x61", 0},  // the trail byte of a GBK character stays
    };
    for (const Case& c : cases) {
        TestRecording rec("S,R,1999\n1,1A,0D\n1,U,A,," + std::string(c.unit) +
                          ",1,0,0,0,0,1,1,S\n50\n1\n1000,1\nx\nx\nASCII\n1\n");
        // The time stamps in this text are just "x", so a stamp that is no date does not fail the
        // reading.
        ASSERT_EQ(rec.ReadCfg(), 0) << c.unit;
        EXPECT_EQ(rec.recording.Channels[0].Unit, c.stored) << c.unit;
        EXPECT_EQ(rec.recording.Channels[0].Kind, c.kind) << c.unit;
    }
}

// The split returns a text without a separator unchanged, so the last field of a short line stands
// in for each one after it.
TEST(CfgChannelTest, AShortLineRepeatsItsLastField) {
    // The multiplier, offset and skew all take the unit text's value.
    TestRecording rec("S,R\n2,2A,0D\n1,Ua,A,,V\n2,Ub,A,,7\n50\n1\n1000,1\nx\nx\nASCII\n");
    ASSERT_EQ(rec.ReadCfg(), 0);
    // "V" is no number and reads as 0, while the "7" of the second channel gives 7 three times.
    EXPECT_EQ(rec.recording.Channels[0].A, 0.0f);
    EXPECT_EQ(rec.recording.Channels[0].Skew, 0.0f);
    EXPECT_EQ(rec.recording.Channels[1].Unit, "7");
    EXPECT_EQ(rec.recording.Channels[1].Kind, 0);
    EXPECT_EQ(rec.recording.Channels[1].A, 7.0f);
    EXPECT_EQ(rec.recording.Channels[1].B, 7.0f);
    EXPECT_EQ(rec.recording.Channels[1].Skew, 7.0f);
}

// The first figure alone sets how many channel lines are read. The analog count then divides them:
// 12 is cut to the 3 there are, and -2 counts as none. The digital count has no effect, so
// "3,1A,9D" is one analog and two digital channels.
TEST(CfgChannelTest, CountsAreNotCheckedAgainstEachOther) {
    struct Case {
        const char* counts;
        int32_t analogChannels;
    };
    const Case cases[] = {
        {"3,12A,4D", 3}, {"3,1A,9D", 1}, {"3,0A,3D", 0}, {"3,-2A,3D", 0}, {" 3, 2A, 1D", 2}};
    for (const Case& c : cases) {
        TestRecording rec(
            std::string("S,R\n") + c.counts +
            "\n1,a,A,,V,1,0,0,0,0\n2,b,A,,V,1,0,0,0,0\n3,c,A,,V,1,0,0,0,0\n50\n1\n1000,1\nx\nx\nASCII\n");
        ASSERT_EQ(rec.ReadCfg(), 0) << c.counts;
        // Kind is -1 exactly from the analog count onwards, so both sides of the division are
        // checked.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rec.recording.Channels[i].Kind == -1, i >= c.analogChannels)
                << c.counts << " channel " << i;
    }
}

TEST(CfgRateTest, SegmentsFromTheRateLines) {
    struct Case {
        const char* section;
        int32_t sampleCount;
        std::vector<std::vector<int32_t>> segments;  // rate, count, first, last
    };
    // End-sample numbers normally run through the whole file: 200 then 1400 gives 1200 samples in
    // the second segment, from 200 to 1399. One fall anywhere makes all the figures counts per
    // segment, so 300, 400, 50 add up to 750 although 400 is above 300. An empty segment has its
    // last sample one below its first. Rates lose their fraction, and one too large for 32 bits
    // becomes the largest value.
    const Case cases[] = {
        {"2\n1000,200\n600,1400\n", 1400, {{1000, 200, 0, 199}, {600, 1200, 200, 1399}}},
        {"1\n1200.9,500\n", 500, {{1200, 500, 0, 499}}},
        {"1\n 30707.244140625 , 2048\n", 2048, {{30707, 2048, 0, 2047}}},
        {"1\n0,  1360\n", 1360, {{0, 1360, 0, 1359}}},
        // Equal end-sample numbers are still rising: an empty segment.
        {"2\n1000,200\n1000,200\n", 200, {{1000, 200, 0, 199}, {1000, 0, 200, 199}}},
        // A falling end-sample number: the figures are per segment and are accumulated.
        {"2\n1000,200\n600,100\n", 300, {{1000, 200, 0, 199}, {600, 100, 200, 299}}},
        {"3\n1000,300\n500,100\n250,50\n",
         450,
         {{1000, 300, 0, 299}, {500, 100, 300, 399}, {250, 50, 400, 449}}},
        {"3\n1000,300\n500,400\n250,50\n",
         750,
         {{1000, 300, 0, 299}, {500, 400, 300, 699}, {250, 50, 700, 749}}},
        // A negative end-sample number reads as 0.
        {"1\n1000,-5\n", 0, {{1000, 0, 0, -1}}},
        {"1\n1e30,10\n", 10, {{2147483647, 10, 0, 9}}},
    };
    for (const Case& c : cases) {
        TestRecording rec(CfgWithRates(c.section));
        ASSERT_EQ(rec.ReadCfg(), 0) << c.section;
        const Recording& r = rec.recording;
        EXPECT_EQ(r.SampleCount, c.sampleCount) << c.section;
        // The channels must carry the file's total, not the count of one segment.
        EXPECT_EQ(r.Channels[0].SampleCount, c.sampleCount) << c.section;
        ASSERT_EQ(r.SegmentCount, static_cast<int32_t>(c.segments.size())) << c.section;
        for (int32_t j = 0; j < r.SegmentCount; ++j) {
            const SampleSegment& s = r.Segments[j];
            EXPECT_EQ((std::vector<int32_t>{s.Rate, s.Count, s.First, s.Last}),
                      c.segments[static_cast<std::size_t>(j)])
                << c.section << " segment " << j;
        }
    }
}

TEST(CfgRateTest, RateCountBoundsAndAccumulationOverflow) {
    // The end numbers 2, 4 and so on to 20000 rise, so each segment has two samples and the last
    // one starts at 19998. 10000 rates is the largest number accepted.
    std::string many = "10000\n";
    for (int j = 1; j <= 10000; ++j) many += "1000," + std::to_string(j * 2) + "\n";
    TestRecording rec(CfgWithRates(many));
    ASSERT_EQ(rec.ReadCfg(), 0);
    EXPECT_EQ(rec.recording.SegmentCount, 10000);
    EXPECT_EQ(rec.recording.SampleCount, 20000);
    EXPECT_EQ(rec.recording.Segments[9999].First, 19998);

    // Per-segment figures whose sum cannot be counted in 32 bits.
    TestRecording overflow(CfgWithRates("3\n1000,2000000000\n1000,2000000000\n1000,5\n"));
    // Two equal figures alone would count as rising. The 5 falls below them and switches to counts
    // per segment, whose sum 4000000005 is beyond the 32-bit limit of 2147483647.
    EXPECT_EQ(overflow.ReadCfg(), VELKORN_E_FORMAT);
}

TEST(CfgTailTest, TimeStampsFileTypeAndTimeMultiplier) {
    struct Case {
        const char* multiplierLine;
        float multiplier;
    };
    // A multiplier of 0 would make every time 0, so it becomes 1, and "abc" reads as 0 and takes
    // the same path. A negative one is kept.
    const Case cases[] = {{"0", 1.0f}, {"2.5", 2.5f}, {"  1e-3", 0.001f}, {"abc", 1.0f}, {"-2", -2.0f}};
    for (const Case& c : cases) {
        TestRecording rec(
            std::string("S,R,1999\n1,1A,0D\n1,U,A,,V,1,0,0,0,0,1,1,S\n50\n1\n1000,1\n"
                        "  15/03/2006,10:20:30.123456 \r\n\t15/03/2006,10:20:31.5  \r\nascii \r\n") +
            c.multiplierLine + "\r\n");
        ASSERT_EQ(rec.ReadCfg(), 0) << c.multiplierLine;
        // The stamps lose blanks and tabs at both ends, whereas the file type below loses only its
        // line end.
        EXPECT_EQ(rec.recording.StartTimeText, "15/03/2006,10:20:30.123456");
        EXPECT_EQ(rec.recording.TriggerTimeText, "15/03/2006,10:20:31.5");
        EXPECT_EQ(rec.recording.FileTypeText, "ascii ");  // stored as read
        EXPECT_FLOAT_EQ(rec.recording.TimeMultiplier, c.multiplier) << c.multiplierLine;
        EXPECT_EQ(static_cast<int>(rec.recording.TriggerTime.second),
                  31);  // the trigger time is parsed at the end
        // The digits after the point are a fraction of a second, so .5 is 500 ms and not 5.
        EXPECT_EQ(static_cast<int>(rec.recording.TriggerTime.millisecond), 500);
    }
}

TEST(CfgTailTest, LineEndsDoNotMatter) {
    std::string lf = MakeCfg1999(2, 3, 10, "BINARY");
    std::string crlf;
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string noFinalEnd = lf.substr(0, lf.size() - 1);
    // The last line counts even without its line end. The 0x1A bytes are the old DOS end-of-file
    // mark and, standing after the final line end, must not disturb the fields.
    for (const std::string& text : {lf, crlf, noFinalEnd, crlf + "\x1A\x1A\x1A"}) {
        TestRecording rec(text);
        ASSERT_EQ(rec.ReadCfg(), 0);
        EXPECT_EQ(rec.recording.FileTypeText, "BINARY");
        // Two analog channels come first, so index 4 is the third digital one.
        EXPECT_EQ(rec.recording.Channels[4].Name, "S3");
        EXPECT_FLOAT_EQ(rec.recording.TimeMultiplier, 1.0f);
    }
}

TEST(FieldSplitTest, BeforeAndAfterTheFirstSeparator) {
    using velkorn::comtrade::FieldAfter;
    using velkorn::comtrade::FieldBefore;
    // Only the first separator splits, so a caller walks a line by taking the part before it and
    // going on with the part after it.
    EXPECT_EQ(FieldBefore("a,b,c", ','), "a");
    EXPECT_EQ(FieldAfter("a,b,c", ','), "b,c");
    EXPECT_EQ(FieldBefore("abc", ','), "abc");
    // With no separator both functions return the whole text. An empty result from FieldAfter
    // therefore means that the separator was the last character, as in "x,".
    EXPECT_EQ(FieldAfter("abc", ','), "abc");
    EXPECT_EQ(FieldBefore(",x", ','), "");
    EXPECT_EQ(FieldAfter("x,", ','), "");
    EXPECT_EQ(FieldBefore("a,b;c", ';'), "a,b");
    EXPECT_EQ(FieldAfter("a,b;c", ';'), "c");
}

TEST(FieldSplitTest, TheReaderSplitsAtTheRecordingsSeparator) {
    // A recording whose separator is ';' takes the commas as part of its fields.
    TestRecording rec("S,1;R;1999\n1;1A;0D\n1;U,a;A;;V;2;0;0;0;0;1;1;S\n50\n1\n1000,1\nx\nx\nASCII\n1\n");
    // The separator has to be set before the reading, which uses it from the first line on. The
    // rate line keeps its comma all the same.
    rec.recording.Separator = ';';
    ASSERT_EQ(rec.ReadCfg(), 0);
    EXPECT_EQ(rec.recording.StationName, "S,1");
    EXPECT_EQ(rec.recording.RevisionYear, 1999);
    EXPECT_EQ(rec.recording.Channels[0].Name, "U,a");
    EXPECT_FLOAT_EQ(rec.recording.Channels[0].A, 2.0f);
}

}  // namespace
