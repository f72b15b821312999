/*
 * Builds small recordings in memory, a configuration text plus data bytes, reads them through
 * TestRecording::ReadBoth and compares the returned status, raw samples, scaled values and time
 * stamps with expected ones. Both data forms get their own cases for odd input, short data and
 * layout, and a last test plays them against each other on random samples. Sample arrays are
 * looked at after the status has been checked, because they can still be null when a read is
 * refused. In these configurations an analog value is raw x 0.5 + 1, while a status value is the
 * raw number itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "comtrade/recording_files.h"

namespace {

// ASCII data lines "n,time,v1,...".
std::string AsciiLines(const std::vector<std::vector<std::string>>& rows) {
    std::string s;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Sample numbers count from 1 and times from 0 in steps of 1000. Values go in untouched,
        // so empty texts leave empty fields: rows {"5","7"} and {"",""} give "1,0,5,7" and
        // "2,1000,,".
        s += std::to_string(i + 1) + "," + std::to_string(i * 1000);
        for (const std::string& v : rows[i]) s += "," + v;
        s += "\n";
    }
    return s;
}

// Letter case does not matter, but a blank before or after the word does. An accepted type is
// stored in capitals, a refused one exactly as it was written, so "float32" becomes "FLOAT32"
// while "ASCII " keeps its blank.
TEST(DataFileTypeTest, TheFourFormsInAnyCaseAndNothingElse) {
    struct Case {
        const char* type;
        int32_t status;
        const char* stored;
    };
    const Case cases[] = {
        {"ASCII", 0, "ASCII"},          {"ascii", 0, "ASCII"},      {"Ascii", 0, "ASCII"},
        {"BINARY", 0, "BINARY"},        {"binary", 0, "BINARY"},    {"BINARY32", 0, "BINARY32"},
        {"float32", 0, "FLOAT32"},      {"ASCII ", -1, "ASCII "},   {" BINARY", -1, " BINARY"},
        {"BINARY32 ", -1, "BINARY32 "}, {"FLOAT64", -1, "FLOAT64"}, {"", -1, ""},
    };
    for (const Case& c : cases) {
        const std::string stored = c.stored;
        // The bytes must have the layout of the accepted type, or the value check below would fail
        // for the wrong reason. Refused types get a text line that is never looked at.
        const std::string dat = stored == "BINARY"     ? BinaryRecord(1, 0, {5}, {})
                                : stored == "BINARY32" ? WideBinaryRecord(1, 0, {5}, {})
                                : stored == "FLOAT32"  ? FloatRecord(1, 0, {5.0f}, {})
                                                       : std::string("1,0,5\n");
        // The arguments are the number of analog channels, of status channels and of samples, then
        // the data file type.
        TestRecording rec(MakeCfg1999(1, 0, 1, c.type), &dat);
        EXPECT_EQ(rec.ReadBoth(), c.status) << '"' << c.type << '"';
        EXPECT_EQ(rec.recording.FileTypeText, c.stored);
        if (c.status == -1) {
            EXPECT_EQ(rec.recording.SampleTimes, nullptr);  // the data file was not opened
        } else {
            EXPECT_EQ(rec.recording.Channels[0].Values[0], 3.5f) << c.type;  // 5 x 0.5 + 1
        }
    }
}

// Leading digits count and the rest of the field is dropped, so "12x" is 12 and a field without a
// leading number is 0. The missing-value rule works on one side only: 999999 and above become 0,
// but -999999 stays. A number too large for 32 bits ends as 0 when positive and as INT32_MIN when
// negative.
TEST(AsciiDataTest, RawValuesScalingAndTheMissingValueRule) {
    struct Case {
        const char* text;
        int32_t raw;
    };
    const Case cases[] = {
        {"0", 0},
        {"-5", -5},
        {"999998", 999998},
        {"999999", 0},
        {"1234567", 0},
        {"-999999", -999999},
        {"+000025", 25},
        {"   -554", -554},
        {"abc", 0},
        {"", 0},
        {"12x", 12},
        {"99999999999", 0},
        {"-99999999999", INT32_MIN},
        {"\xE2\x80\x93"
         "5",
         0},  // a dash that is not '-'
        {"-1234567", -1234567},
        {"-12345678", -12345678},
        {"12345678", 0},
        {"+5", 5},
        {"-0", 0},
        {" 7", 7},
        {"+-5", 0},
        {"-", 0},
        {"0000000000000000000012", 12},
        {"-999998 ", -999998},
    };
    std::vector<std::vector<std::string>> rows;
    // Each text stands in an analog and in a status column, so one table checks the scaled and the
    // unscaled path. The sample count is taken from the table, and a new case needs no other
    // change.
    for (const Case& c : cases) rows.push_back({c.text, c.text});
    const std::string dat = AsciiLines(rows);
    TestRecording rec(MakeCfg1999(1, 1, static_cast<int>(rows.size()), "ASCII"), &dat);
    ASSERT_EQ(rec.ReadBoth(), 0);
    const ComtradeChannel& u = rec.recording.Channels[0];
    const ComtradeChannel& s = rec.recording.Channels[1];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(u.Raw[i], c.raw) << c.text;
        // A missing analog value is scaled like any other raw 0 and therefore loads as 1.0, the
        // channel's offset, and not as 0. The expected value is worked out in double and rounded
        // to float once.
        EXPECT_EQ(u.Values[i], static_cast<float>(c.raw * 0.5 + 1.0)) << c.text;
        EXPECT_EQ(s.Raw[i], c.raw) << c.text;
        EXPECT_EQ(s.Values[i], static_cast<float>(c.raw)) << c.text;  // status channels are not scaled
        EXPECT_EQ(rec.recording.SampleTimes[i], static_cast<float>(i * 1000));
    }
}

// The configuration promises two samples of one analog and one status channel. What follows the
// needed fields or lines is ignored, whereas a missing comma is a format error and a missing line
// a short file. Ctrl-Z counts as the end of the text, even with a complete line behind it.
TEST(AsciiDataTest, LineFormsAndStatuses) {
    struct Case {
        std::string dat;
        int32_t status;
    };
    const Case cases[] = {
        {"1,0,1,2\n2,10,3,4\n", 0},
        {"1,0,1,2,99,extra\r\n2,10,3,4\r\n", 0},  // fields after the last channel are ignored
        {"1,0,1,2\n2,10,3,4\n3,20,5,6\n", 0},     // lines beyond the sample count are ignored
        {"1,0,1,2\n2,10,3,4", 0},                 // no final line end
        {"1,0,1,2\n2,10,3,4\n\x1A", 0},           // Ctrl-Z after the last line
        {"1,0,1,2\n", VELKORN_E_SHORT},           // one line short
        {"1,0,1,2\n\x1A"
         "2,10,3,4\n",
         VELKORN_E_SHORT},  // Ctrl-Z ends the text
        {"", VELKORN_E_SHORT},
        {"1,0,1,2\n2,10,3\n", VELKORN_E_FORMAT},      // no comma before the second value
        {"1,0,1,2\n\n2,10,3,4\n", VELKORN_E_FORMAT},  // an empty line
        {"1 0 1 2\n2,10,3,4\n", VELKORN_E_FORMAT},    // no comma before the time stamp
        {"1,0;1;2\n2,10,3,4\n", VELKORN_E_FORMAT},
    };
    for (const Case& c : cases) {
        TestRecording rec(MakeCfg1999(1, 1, 2, "ASCII"), &c.dat);
        EXPECT_EQ(rec.ReadBoth(), c.status) << c.dat;
        if (c.status == 0) {
            // The second sample is checked since it comes out right only if the reader found the
            // true end of the first line, whatever extra fields or line end that line had.
            EXPECT_EQ(rec.recording.Channels[0].Raw[1], 3);
            EXPECT_EQ(rec.recording.Channels[1].Raw[1], 4);
            EXPECT_EQ(rec.recording.SampleTimes[1], 10.0f);
        }
    }
    // Without a data text there is no data file, and the status is the same as for one that ends
    // too early.
    TestRecording missing(MakeCfg1999(1, 1, 2, "ASCII"));
    EXPECT_EQ(missing.ReadBoth(), VELKORN_E_SHORT);
}

TEST(AsciiDataTest, TimeMultiplierScalesTheTimeStamps) {
    std::string cfg = MakeCfg1999(1, 0, 2, "ASCII");
    // Swaps the last two characters of the configuration, a one-digit time multiplier and its line
    // end, for a multiplier of 2. Should MakeCfg1999 ever write anything after the multiplier,
    // this cut has to change with it.
    cfg = cfg.substr(0, cfg.size() - 2) + "2\n";
    const std::string dat = "1,1000,5\n2,-3,6\n";
    TestRecording rec(cfg, &dat);
    ASSERT_EQ(rec.ReadBoth(), 0);
    EXPECT_EQ(rec.recording.SampleTimes[0], 2000.0f);
    // Negative time stamps are kept and scaled as well: -3 x 2 = -6.
    EXPECT_EQ(rec.recording.SampleTimes[1], -6.0f);
}

// A claim of more samples than the file can hold: answered before any sample array exists,
// with the status a sequential read would give.
TEST(DataSizeClaimTest, MoreSamplesThanTheFileHoldsAllocatesNothing) {
    struct Case {
        const char* type;
        std::string dat;
        int32_t status;
    };
    const Case cases[] = {
        {"ASCII", "1,0,1,2\n2,10,3,4\n", VELKORN_E_SHORT},
        {"ASCII", "1,0,1,2\n2,10\n", VELKORN_E_FORMAT},  // the bad line comes before the end
        {"ASCII", "", VELKORN_E_SHORT},
        {"BINARY", BinaryRecord(1, 0, {1}, {1}) + BinaryRecord(2, 0, {1}, {1}), VELKORN_E_SHORT},
        {"BINARY", "", VELKORN_E_SHORT},
    };
    for (const Case& c : cases) {
        // A claim of 3 is just one more than the two records written, and 2000000000 still fits an
        // int but would need 8 GB for one array of 4-byte samples. The status must not depend on
        // which of them is claimed; only for the huge one must the arrays stay null.
        for (int claimed : {2000000000, 3}) {
            TestRecording rec(MakeCfg1999(1, 1, claimed, c.type), &c.dat);
            EXPECT_EQ(rec.ReadBoth(), c.status) << c.type << " " << c.dat << " " << claimed;
            if (claimed > 3) {
                EXPECT_EQ(rec.recording.Channels[0].Raw, nullptr);
                EXPECT_EQ(rec.recording.SampleTimes, nullptr);
            }
        }
    }
}

TEST(BinaryDataTest, ThreeAnalogAndSeventeenStatusChannels) {
    // Record: 8 + 3 x 2 + 2 x 2 = 18 bytes; status channel 16 is bit 0 of the second word.
    std::string dat;
    // Sample i sets status channel i alone, so a bit taken from the wrong place shows up as two
    // mismatches. Every third sample sets channel 16 too, which fills both words at once: sample 3
    // has the words 0x0008 and 0x0001.
    std::vector<std::vector<int>> bits;
    for (int i = 0; i < 17; ++i) {
        std::vector<int> b(17, 0);
        b[static_cast<std::size_t>(i)] = 1;
        if (i % 3 == 0) b[16] = 1;
        bits.push_back(b);
        // The analog values are one that changes with the sample, one with all bits set and the
        // most negative one, so a lost sign or a shifted field is seen.
        dat += BinaryRecord(i + 1, i * 250, {static_cast<int16_t>(i), -1, static_cast<int16_t>(0x8000)}, b);
    }
    ASSERT_EQ(BinaryRecord(1, 0, {0, 0, 0}, bits[0]).size(), 18u);
    TestRecording rec(MakeCfg1999(3, 17, 17, "BINARY"), &dat);
    ASSERT_EQ(rec.ReadBoth(), 0);
    const Recording& r = rec.recording;
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(r.SampleTimes[i], static_cast<float>(i * 250));
        EXPECT_EQ(r.Channels[0].Raw[i], i);
        EXPECT_EQ(r.Channels[0].Values[i], static_cast<float>(i * 0.5 + 1));
        EXPECT_EQ(r.Channels[1].Raw[i], -1);
        EXPECT_EQ(r.Channels[2].Raw[i], -32768);  // 0x8000 is an ordinary value
        EXPECT_EQ(r.Channels[2].Values[i], static_cast<float>(-32768 * 0.5 + 1));
        for (int m = 0; m < 17; ++m) {
            // Status channels follow the analog ones in the channel table, so with three analog
            // channels status m is channel 3 + m, up to 19.
            EXPECT_EQ(r.Channels[3 + m].Raw[i], bits[i][m]) << "sample " << i << " status " << m;
            EXPECT_EQ(r.Channels[3 + m].Values[i], static_cast<float>(bits[i][m]));
        }
    }
}

TEST(BinaryDataTest, UnusedStatusBitsAreIgnored) {
    // Two status channels in a full word whose other 14 bits are set.
    std::string dat = BinaryRecord(1, 0, {7}, std::vector<int>(16, 1));
    // Words are stored low byte first. The second last byte of the record therefore holds status
    // bits 0 to 7, and 0xFE clears bit 0 alone.
    dat[dat.size() - 2] = static_cast<char>(0xFE);  // channel 1 clear, channel 2 and the unused bits set
    TestRecording rec(MakeCfg1999(1, 2, 1, "BINARY"), &dat);
    ASSERT_EQ(rec.ReadBoth(), 0);
    EXPECT_EQ(rec.recording.Channels[1].Raw[0], 0);
    EXPECT_EQ(rec.recording.Channels[2].Raw[0], 1);
}

TEST(BinaryDataTest, RecordsLongerThan1992BytesAreReadWhole) {
    // 1000 analog and 40 status channels: 8 + 2000 + 6 = 2014 bytes per record.
    std::string dat;
    for (int i = 0; i < 3; ++i) {
        std::vector<int16_t> analog(1000);
        // The largest value is 999 x 7 = 6993, well inside 16 bits. Subtracting the record number
        // makes the records differ, so reading one of them twice would be noticed.
        for (int j = 0; j < 1000; ++j) analog[static_cast<std::size_t>(j)] = static_cast<int16_t>(j * 7 - i);
        std::vector<int> status(40, 0);
        status[39] = i % 2;
        dat += BinaryRecord(i, i, analog, status);
    }
    ASSERT_EQ(dat.size(), 3u * 2014u);
    TestRecording rec(MakeCfg1999(1000, 40, 3, "BINARY"), &dat);
    ASSERT_EQ(rec.ReadBoth(), 0);
    for (int i = 0; i < 3; ++i) {
        // The last analog and the last status channel are the ones a cut record would lose. Status
        // 39 is bit 7 of the third word, since 39 = 2 x 16 + 7.
        EXPECT_EQ(rec.recording.Channels[999].Raw[i], 999 * 7 - i);
        EXPECT_EQ(rec.recording.Channels[1039].Raw[i], i % 2);
    }
}

TEST(BinaryDataTest, ShortFilesAndTablesTheRecordCannotHold) {
    // Two records of 12 bytes each. Cutting a single byte off makes the second one incomplete and
    // the file short, while bytes beyond the claimed samples do no harm.
    const std::string two = BinaryRecord(1, 0, {1}, {1}) + BinaryRecord(2, 0, {2}, {0});
    struct Case {
        std::string cfg;
        std::string dat;
        int32_t status;
    };
    const Case cases[] = {
        {MakeCfg1999(1, 1, 2, "BINARY"), two, 0},
        {MakeCfg1999(1, 1, 2, "BINARY"), two + "\x01\x02\x03", 0},  // a partial record after the claim
        {MakeCfg1999(1, 1, 2, "BINARY"), two.substr(0, two.size() - 1), VELKORN_E_SHORT},
        {MakeCfg1999(1, 1, 1, "BINARY"), two, 0},
        // Three channels, one analog, no status words: the two status channels have no place.
        {"S,R,1999\n3,1A,0D\n1,U,A,,V,1,0,0,0,0,1,1,S\n2,s,,,0\n3,t,,,0\n50\n1\n1000,1\nx\nx\nBINARY\n1\n",
         BinaryRecord(1, 0, {1}, {}), VELKORN_E_FORMAT},
        // More analog values in the record than channels in the table: the rest is skipped.
        {"S,R,1999\n1,3A,0D\n1,U,A,,V,1,0,0,0,0,1,1,S\n50\n1\n1000,1\nx\nx\nBINARY\n1\n",
         BinaryRecord(1, 0, {4, 5, 6}, {}), 0},
    };
    for (const Case& c : cases) {
        TestRecording rec(c.cfg, &c.dat);
        EXPECT_EQ(rec.ReadBoth(), c.status) << c.cfg;
        if (c.status == 0) {
            // An analog count of 3 marks the case whose record starts with 4; the other accepted
            // cases start with 1.
            EXPECT_EQ(rec.recording.Channels[0].Raw[0], rec.recording.AnalogCount == 3 ? 4 : 1);
        }
    }
    TestRecording missing(MakeCfg1999(1, 1, 2, "BINARY"));
    EXPECT_EQ(missing.ReadBoth(), VELKORN_E_SHORT);
}

// The table has one entry per channel in channel order, and each array one element per sample:
// float for an analog channel, a byte for a status channel. Caller values are taken as they are,
// without scaling, and a status value of 7 is not reduced to 0 or 1.
TEST(SampleOverrideTest, CallerArraysReplaceTheValuesButNotTheRawSamples) {
    const std::string dat = BinaryRecord(1, 0, {10, 20}, {1}) + BinaryRecord(2, 0, {11, 21}, {0});
    const float first[] = {1.5f, -2.5f};
    const uint8_t status[] = {1, 7};
    std::vector<VelkornSampleOverride> table(3);
    table[0].marker = 0;
    table[0].samples = first;
    table[1].marker = 5;
    table[1].samples = nullptr;  // no array: the channel keeps the file's values
    table[2].marker = -1;
    table[2].samples = status;
    TestRecording rec(MakeCfg1999(2, 1, 2, "BINARY"), &dat);
    // Has to be set before ReadBoth, which applies it. The table and both arrays belong to this
    // test and outlive the read.
    rec.sampleOverride = table.data();
    ASSERT_EQ(rec.ReadBoth(), 0);
    const Recording& r = rec.recording;
    EXPECT_EQ(r.Channels[0].Values[0], 1.5f);
    EXPECT_EQ(r.Channels[0].Values[1], -2.5f);
    EXPECT_EQ(r.Channels[0].Raw[0], 10);
    EXPECT_EQ(r.Channels[1].Values[1], static_cast<float>(21 * 0.5 + 1));
    EXPECT_EQ(r.Channels[2].Values[0], 1.0f);
    EXPECT_EQ(r.Channels[2].Values[1], 7.0f);
    EXPECT_EQ(r.Channels[2].Raw[0], 1);
    EXPECT_EQ(r.Channels[2].Raw[1], 0);
}

// The two readers over the same recording in both forms must load identical samples.
TEST(DataDifferentialTest, AsciiAndBinaryFormsLoadIdenticalSamples) {
    // The fixed seed makes each run use the same samples, so a failure can be repeated.
    std::mt19937 random(20261218);
    // The full 16-bit range, which stays far below 999999: no ASCII value can fall under the
    // missing-value rule, which the binary form does not have.
    std::uniform_int_distribution<int> value(-32768, 32767);
    const int analog = 7, statusChannels = 21, samples = 3000;
    std::string ascii, binary;
    for (int i = 0; i < samples; ++i) {
        std::vector<int16_t> a(analog);
        std::vector<int> s(statusChannels);
        for (auto& v : a) v = static_cast<int16_t>(value(random));
        for (auto& v : s) v = value(random) & 1;
        // Times run from -5000 to 2999 x 833 - 5000 = 2493167. They stay below 2^24, so float
        // holds each one exactly and equality is a fair test.
        const int32_t time = i * 833 - 5000;
        binary += BinaryRecord(i + 1, time, a, s);
        ascii += std::to_string(i + 1) + "," + std::to_string(time);
        for (int16_t v : a) ascii += "," + std::to_string(v);
        for (int v : s) ascii += "," + std::to_string(v);
        // Both kinds of line end alternate within one file, so neither may be settled once from
        // the first line.
        ascii += i % 2 ? "\r\n" : "\n";
    }
    TestRecording fromAscii(MakeCfg1999(analog, statusChannels, samples, "ASCII"), &ascii);
    TestRecording fromBinary(MakeCfg1999(analog, statusChannels, samples, "BINARY"), &binary);
    ASSERT_EQ(fromAscii.ReadBoth(), 0);
    ASSERT_EQ(fromBinary.ReadBoth(), 0);
    const Recording& x = fromAscii.recording;
    const Recording& y = fromBinary.recording;
    for (int i = 0; i < samples; ++i) ASSERT_EQ(x.SampleTimes[i], y.SampleTimes[i]) << i;
    for (int j = 0; j < analog + statusChannels; ++j)
        for (int i = 0; i < samples; ++i) {
            ASSERT_EQ(x.Channels[j].Raw[i], y.Channels[j].Raw[i]) << j << " " << i;
            ASSERT_EQ(x.Channels[j].Values[i], y.Channels[j].Values[i]) << j << " " << i;
        }
}

}  // namespace
