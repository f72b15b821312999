// Public recordings of independent sources: the status each one gets, and the facts their
// sources state about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/recording.h"
#include "support/temp_dir.h"

namespace {

// The outcome of the two reading steps. When the configuration is refused the data step does not
// run and datStatus keeps its 0, so datStatus says something about the data only together with a
// cfgStatus of 0.
struct LoadedRecording {
    Recording recording;
    int32_t cfgStatus = 0;
    int32_t datStatus = 0;
};

// Reads a recording in place (reading writes nothing beside it).
LoadedRecording Load(const std::string& cfg, const std::string& dat) {
    LoadedRecording r;
    r.cfgStatus = velkorn::comtrade::ReadConfiguration(cfg, r.recording);
    // The data can be read only after the configuration, which supplies the channel table, the
    // data file type and the sample count.
    if (r.cfgStatus == 0) r.datStatus = velkorn::comtrade::ReadData(dat, nullptr, r.recording);
    return r;
}

std::string Copied(const std::string& relative) { return std::string(VELKORN_TEST_DATA) + "/" + relative; }
// The shared collection beside the project, or where VELKORN_SHARED_SAMPLES points.
std::string SharedFolder() {
    // An unset variable and an empty one both fall back to the folder compiled in. The null test
    // has to come first, because getenv returns null for an unset name.
    const char* overridden = std::getenv("VELKORN_SHARED_SAMPLES");
    return overridden && *overridden ? overridden : VELKORN_SHARED_SAMPLES;
}
std::string Shared(const std::string& relative) { return SharedFolder() + "/" + relative; }

// One table row: the two file names relative to their collection, the status of each step, then
// facts taken from the configuration. The sample count is the claimed one, so it is compared even
// where the data file is short.
struct StatusCase {
    const char* cfg;
    const char* dat;
    int32_t cfgStatus, datStatus;
    int32_t channels, analog, status;
    int32_t firstRate, samples;
};

// Takes the full paths separately because the copied and the shared collection have different
// roots; the relative name in the row serves as the label of a failure.
void CheckStatuses(const StatusCase& c, const std::string& cfg, const std::string& dat) {
    const LoadedRecording r = Load(cfg, dat);
    EXPECT_EQ(r.cfgStatus, c.cfgStatus) << c.cfg;
    EXPECT_EQ(r.datStatus, c.datStatus) << c.cfg;
    // A refused configuration may leave no segment to index, and the zeros in such a row are
    // placeholders that are not compared. A refused data file does not end the check, as the
    // channel table is filled by then.
    if (r.cfgStatus != 0) return;
    EXPECT_EQ(r.recording.ChannelCount, c.channels) << c.cfg;
    EXPECT_EQ(r.recording.AnalogCount, c.analog) << c.cfg;
    EXPECT_EQ(r.recording.StatusCount, c.status) << c.cfg;
    EXPECT_EQ(r.recording.Segments[0].Rate, c.firstRate) << c.cfg;
    EXPECT_EQ(r.recording.SampleCount, c.samples) << c.cfg;
}

// ---- Recordings under a licence that lets them live in the project (tests/data) ----

TEST(RealRecordingTest, EachCopiedRecordingGetsItsStatus) {
    // In each row the channel count is the sum of the analog and the status count, for example 55
    // + 112 = 167. An unknown data file type is reported by the data step and not by the
    // configuration step, so such a row has 0 as its first status and still lists its channels.
    const StatusCase cases[] = {
        {"python-comtrade/sample_ascii.cfg", "python-comtrade/sample_ascii.dat", 0, 0, 8, 4, 4, 1200, 40},
        {"python-comtrade/sample_ascii.cfg", "python-comtrade/sample_ascii_missing.dat", 0, 0, 8, 4, 4, 1200,
         40},
        {"python-comtrade/sample_ascii_utf-8.cfg", "python-comtrade/sample_ascii.dat", 0, 0, 8, 4, 4, 1200,
         40},
        {"python-comtrade/sample_sub_char.cfg", "python-comtrade/sample_ascii.dat", 0, 0, 8, 4, 4, 1200, 40},
        {"python-comtrade/sample_iso8859-1.cfg", "python-comtrade/sample_iso8859-1.dat", 0, 0, 8, 4, 4, 1200,
         40},
        {"python-comtrade/sample_iso8859-1_bin.cfg", "python-comtrade/sample_iso8859-1_bin.dat", 0, 0, 8, 4,
         4, 1200, 40},
        {"python-comtrade/sample_bin.cfg", "python-comtrade/sample_bin.dat", 0, 0, 20, 4, 16, 15360, 5},
        {"python-comtrade/sample_bin.cfg", "python-comtrade/sample_bin_missing.dat", 0, 0, 20, 4, 16, 15360,
         5},
        {"ieeecomtrade-keating/keating_1999.CFG", "ieeecomtrade-keating/keating_1999.DAT", 0, 0, 8, 8, 0,
         30707, 2048},
        {"go-comtrade/test2.cfg", "go-comtrade/test2.dat", 0, 0, 22, 15, 7, 1000, 950},
        // An empty line after every record has no comma before its time stamp.
        {"wisp-comtrade/1.cfg", "wisp-comtrade/1.dat", 0, VELKORN_E_FORMAT, 19, 4, 15, 2401, 5316},
        {"wisp-comtrade/2.cfg", "wisp-comtrade/2.dat", 0, 0, 167, 55, 112, 1200, 19679},
        // A rate count of 0.
        {"wisp-comtrade/3.cfg", "wisp-comtrade/3.dat", VELKORN_E_FORMAT, 0, 0, 0, 0, 0, 0},
        {"wisp-comtrade/4.CFG", "wisp-comtrade/4.DAT", 0, 0, 22, 6, 16, 600, 2399},
        // "BINARY32 " with a trailing blank is no data file type.
        {"wisp-comtrade/5.cfg", "wisp-comtrade/5.dat", 0, VELKORN_E_FILE_TYPE, 337, 37, 300, 2000, 202},
        // FLOAT32, its data file not copied.
        {"comtradehandler-ret670/Comtrade1.cfg", "comtradehandler-ret670/Comtrade1.dat", 0, VELKORN_E_SHORT,
         163, 23, 140, 1200, 7200},
        // Combined files: the data section in place of a data file.
        {"python-comtrade/sample_ascii.cff", "python-comtrade/none.dat", 0, 0, 8, 4, 4, 1200, 40},
        {"python-comtrade/sample_float32.cff", "python-comtrade/none.dat", 0, 0, 2, 1, 1, 100, 301},
    };
    for (const StatusCase& c : cases) CheckStatuses(c, Copied(c.cfg), Copied(c.dat));
}

// Pins one small recording down to its texts, a raw sample, a scaled value and a time stamp, then
// reads variants of it whose text encoding or padding differs.
TEST(RealRecordingTest, PythonComtradeAsciiSample) {
    const LoadedRecording r =
        Load(Copied("python-comtrade/sample_ascii.cfg"), Copied("python-comtrade/sample_ascii.dat"));
    ASSERT_EQ(r.datStatus, 0);
    const Recording& a = r.recording;
    EXPECT_EQ(a.StationName, "SMARTSTATION");
    EXPECT_EQ(a.RecorderId, "IED123");
    EXPECT_EQ(a.RevisionYear, 2013);
    EXPECT_EQ(a.LineFrequency, 60);
    EXPECT_EQ(a.FileTypeText, "ASCII");
    EXPECT_EQ(a.Channels[0].Name, "IA");
    EXPECT_EQ(a.Channels[0].Unit, "A");  // " A" trimmed
    EXPECT_EQ(a.Channels[0].Kind, 2);
    // The status channels come right after the four analog ones, so index 4 is the first of them.
    EXPECT_EQ(a.Channels[4].Name, "51A");
    EXPECT_EQ(a.Channels[0].Raw[0], -83);
    // Raw -83 after the channel's own factor and offset. The expected number is rounded to four
    // decimals, hence the tolerance.
    EXPECT_NEAR(a.Channels[0].Values[0], -9.3961, 1e-4);
    EXPECT_EQ(a.SampleTimes[0], 72500.0f);

    // The same configuration in other encodings and with Ctrl-Z padding. Its names become GBK:
    // Hangul, ç and ã have no GBK character ('?'), ó has the pinyin one.
    const LoadedRecording utf8 =
        Load(Copied("python-comtrade/sample_ascii_utf-8.cfg"), Copied("python-comtrade/sample_ascii.dat"));
    EXPECT_EQ(utf8.recording.StationName, "SMARTSTATION testing text encoding: hgvcj???387");
    EXPECT_EQ(utf8.recording.RecorderId, "IED123");
    const LoadedRecording latin1 =
        Load(Copied("python-comtrade/sample_iso8859-1.cfg"), Copied("python-comtrade/sample_iso8859-1.dat"));
    // Each character without a GBK form gives one '?', so the neighbours ç and ã make two.
    EXPECT_EQ(latin1.recording.StationName, "Esta??o de Medi??o");
    // The two escaped bytes are the GBK form of ó. The g behind them is no hex digit and so ends
    // the escape; a letter from a to f would have to go into a separate literal.
    EXPECT_EQ(latin1.recording.RecorderId, "Oscil\xA8\xAEgrafo");
    const LoadedRecording sub =
        Load(Copied("python-comtrade/sample_sub_char.cfg"), Copied("python-comtrade/sample_ascii.dat"));
    // The padding in the configuration must not disturb what follows: the data file still gives
    // the same first sample.
    EXPECT_EQ(sub.recording.Channels[0].Raw[0], -83);
}

TEST(RealRecordingTest, PythonComtradeMissingValueMarkers) {
    // 99999 in an ASCII file is an ordinary value (only 999999 and above are missing).
    const LoadedRecording ascii =
        Load(Copied("python-comtrade/sample_ascii.cfg"), Copied("python-comtrade/sample_ascii_missing.dat"));
    ASSERT_EQ(ascii.datStatus, 0);
    // The marked values lie on a diagonal: channel k carries its 99999 in sample k + 1, so a
    // mix-up of channel and sample would miss them.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ascii.recording.Channels[k].Raw[k + 1], 99999) << k;
    // 0x8000 in a binary file is the value -32768.
    const LoadedRecording binary =
        Load(Copied("python-comtrade/sample_bin.cfg"), Copied("python-comtrade/sample_bin_missing.dat"));
    ASSERT_EQ(binary.datStatus, 0);
    // Here the diagonal starts at the first sample: channel k carries the value in sample k.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(binary.recording.Channels[k].Raw[k], -32768) << k;
}

// This recording has only five samples, so the time stamp loop below covers all of them.
TEST(RealRecordingTest, PythonComtradeBinarySample) {
    const LoadedRecording r =
        Load(Copied("python-comtrade/sample_bin.cfg"), Copied("python-comtrade/sample_bin.dat"));
    ASSERT_EQ(r.datStatus, 0);
    const Recording& a = r.recording;
    EXPECT_EQ(a.Channels[0].Raw[3], -23425);
    // About -8.476. The channel adds no offset, so the factor alone explains the value.
    EXPECT_NEAR(a.Channels[0].Values[3], -23425 * 0.000361849, 1e-4);
    EXPECT_EQ(a.Channels[0].PsFlag, 1);
    EXPECT_EQ(a.Channels[0].Unit, "V");  // kV primary values
    float sum = 0.0f;
    // The four channels cancel out at the first sample. This ties their signs and scales together
    // without needing a stated value for each one.
    for (int j = 0; j < 4; ++j) sum += a.Channels[j].Values[0];
    EXPECT_NEAR(sum, 0.0f, 0.05f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.SampleTimes[i], 0.0f);  // the file's time stamps are all 0
    const LoadedRecording latin1 = Load(Copied("python-comtrade/sample_iso8859-1_bin.cfg"),
                                        Copied("python-comtrade/sample_iso8859-1_bin.dat"));
    // The literal has more digits than a float can hold, so the comparison allows for the last
    // places.
    EXPECT_FLOAT_EQ(latin1.recording.TimeMultiplier, 0.00756699591875076f);
}

TEST(RealRecordingTest, KeatingMeterRecording) {
    const LoadedRecording r = Load(Copied("ieeecomtrade-keating/keating_1999.CFG"),
                                   Copied("ieeecomtrade-keating/keating_1999.DAT"));
    ASSERT_EQ(r.datStatus, 0);
    const Recording& a = r.recording;
    EXPECT_EQ(a.StationName, "4_Victoria_Keating.main_7650");
    EXPECT_EQ(a.RecorderId, "4_Victoria_Keating.main_7650");
    EXPECT_EQ(a.RevisionYear, 1999);
    EXPECT_EQ(a.LineFrequency, 60);
    EXPECT_EQ(a.SegmentCount, 1);
    EXPECT_FLOAT_EQ(a.TimeMultiplier, 1.0f);
    // Factor and offset of each channel, one pair per channel, with all the digits of the source.
    // They are kept in double here and rounded to float where they are compared.
    const double ab[8][2] = {
        {-0.0197614394128323, 25.3736882060767}, {-0.0197705887258053, 25.8599300533533},
        {-0.0197511073201895, 24.4123686477542}, {-0.275151550769806, -476.287334382534},
        {-0.113816305994987, 8.42240664362904},  {-0.113884098827839, 3.07487066835165},
        {-0.113433696329594, 6.01198590546848},  {-0.0380415394902229, 0.494540013372898}};
    const char* names[8] = {"I1", "I2", "I3", "I4", "U1", "U2", "U3", "U4"};
    // The first four samples, indexed by sample and then by channel, the other way round from the
    // channel table.
    const int32_t rows[4][8] = {{1571, -7576, 10201, -1735, 1905, -4321, 2575, 14},
                                {1651, -7584, 10054, -1734, 1966, -4324, 2507, 14},
                                {1777, -7531, 9933, -1731, 2023, -4339, 2465, 15},
                                {1892, -7533, 9806, -1736, 2064, -4352, 2429, 12}};
    for (int j = 0; j < 8; ++j) {
        const ComtradeChannel& ch = a.Channels[j];
        EXPECT_EQ(ch.Name, names[j]);
        // The reader must arrive at the float nearest to the written decimal, so exact equality is
        // asked for.
        EXPECT_EQ(ch.A, static_cast<float>(ab[j][0]));
        EXPECT_EQ(ch.B, static_cast<float>(ab[j][1]));
        EXPECT_EQ(ch.Skew, 0.0f);
        EXPECT_EQ(ch.Unit, j < 4 ? "AMPERE" : "VOLT");
        EXPECT_EQ(ch.Kind, 0);  // not a unit text of the reader
        EXPECT_EQ(ch.PsFlag, 1);
        EXPECT_EQ(ch.Primary, 1.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ch.Raw[i], rows[i][j]) << names[j] << " row " << i;
            // The expectation follows the same path as the loaded value: factor and offset are
            // rounded to float first, the sum is formed in double and rounded at the end. For I1
            // in the first sample, 1571 x -0.0197614 + 25.3737 is about -5.67.
            EXPECT_FLOAT_EQ(ch.Values[i], static_cast<float>(
                                              rows[i][j] * static_cast<double>(static_cast<float>(ab[j][0])) +
                                              static_cast<float>(ab[j][1])));
        }
    }
    EXPECT_EQ(a.SampleTimes[0], 0.0f);  // empty time stamp field
    // EXPECT_EQ takes its arguments by reference. The cast hands it a plain int copy, which also
    // prints as a number in a failure whatever the width of the field.
    EXPECT_EQ(static_cast<int>(a.TriggerTime.year), 2015);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.month), 11);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.day), 18);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.hour), 5);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.minute), 33);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.second), 3);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.millisecond), 790);
    EXPECT_EQ(a.TriggerTimeWords[7], 289);
}

TEST(RealRecordingTest, ChineseLineProtectionRecording) {
    const LoadedRecording r = Load(Copied("go-comtrade/test2.cfg"), Copied("go-comtrade/test2.dat"));
    ASSERT_EQ(r.datStatus, 0);
    const Recording& a = r.recording;
    // GBK station name passes through as bytes: six double-byte characters, then PSL603.
    ASSERT_EQ(a.StationName.size(), 18u);
    // The byte is made unsigned before the comparison, because where char is signed a byte from
    // 0x80 up is negative and would fail.
    EXPECT_GE(static_cast<unsigned char>(a.StationName[0]), 0x81);
    // Six characters of two bytes each come first, so the plain letters begin at byte 12. The size
    // is asserted before, since substr throws when it starts beyond the end.
    EXPECT_EQ(a.StationName.substr(12), "PSL603");
    EXPECT_EQ(a.Channels[0].Name, "1-Ia");
    // Cumulative end-sample numbers with five empty segments at the end.
    const int32_t lasts[10] = {199, 399, 599, 799, 949, 949, 949, 949, 949, 949};
    for (int j = 0; j < 10; ++j) {
        // Last is the zero-based index of a segment's final sample, so the first segment of 200
        // samples ends at 199.
        EXPECT_EQ(a.Segments[j].Last, lasts[j]);
        // A segment's length is the distance to the end of the one before it, and the first has
        // none before it. The fifth gives 949 - 799 = 150 samples; the ones after it repeat 949
        // and so have a length of 0.
        EXPECT_EQ(a.Segments[j].Count, j == 0 ? 200 : lasts[j] - lasts[j - 1]);
    }
    // Channels 9 to 15 hold 999999 from the second sample on: missing, loaded as 0.
    EXPECT_EQ(a.Channels[0].Raw[0], 571);
    // Channels 9 to 15 are indexes 8 to 14. Without the missing-value rule these samples would
    // load as 999999.
    for (int j = 8; j < 15; ++j)
        for (int i = 1; i < 5; ++i) EXPECT_EQ(a.Channels[j].Raw[i], 0) << j << " " << i;
}

TEST(RealRecordingTest, RecorderFilesThatBendTheFormat) {
    // One record more than the end-sample number: the rest of the file is ignored.
    const LoadedRecording two = Load(Copied("wisp-comtrade/2.cfg"), Copied("wisp-comtrade/2.dat"));
    ASSERT_EQ(two.datStatus, 0);
    // Index 166 is the last of the 167 channels and a status channel, which has no unit to derive
    // a kind from.
    EXPECT_EQ(two.recording.Channels[166].Kind, -1);
    // Runs over each claimed sample, as a slip in reading a long file may show only far from its
    // start.
    for (int i = 0; i < two.recording.SampleCount; ++i)
        ASSERT_TRUE(std::isfinite(two.recording.Channels[0].Values[i]));
    // Revision 1997, time stamps all -1.
    const LoadedRecording four = Load(Copied("wisp-comtrade/4.CFG"), Copied("wisp-comtrade/4.DAT"));
    ASSERT_EQ(four.datStatus, 0);
    EXPECT_EQ(four.recording.RevisionYear, 1997);
    EXPECT_FLOAT_EQ(four.recording.Channels[0].A, 2.836798f);  // scientific notation
    EXPECT_FLOAT_EQ(four.recording.Channels[0].B, -102.1247f);
    // The last of the 2399 samples. A time stamp of -1 is passed on like any other number and is
    // not treated as missing.
    EXPECT_EQ(four.recording.SampleTimes[2398], -1.0f);
}

// ---- Recordings read from the shared collection ----

class SharedRecordingTest : public ::testing::Test {
  protected:
    // Runs before each test of this fixture. A skip raised here keeps the test body from running,
    // so a machine without the collection reports skipped tests and not failed ones.
    void SetUp() override {
        if (!FileExists(SharedFolder()))
            GTEST_SKIP() << "shared recordings not present at " << SharedFolder()
                         << " (set VELKORN_SHARED_SAMPLES to their folder)";
    }
};

TEST_F(SharedRecordingTest, EachSharedRecordingGetsItsStatus) {
    // The last number of a row is what the configuration claims, so the short files here list far
    // more samples than they hold. The FLOAT32 recording that is short in the copied collection
    // has its data file in this one and loads in full. Combined files need no data file, and
    // none.dat only fills the argument.
    const StatusCase cases[] = {
        {"pycomtrade-ufsc/test1.cfg", "pycomtrade-ufsc/test1.dat", 0, 0, 6, 6, 0, 5760, 24768},
        {"pycomtrade-ufsc/test2.cfg", "pycomtrade-ufsc/test2.dat", 0, 0, 39, 26, 13, 5760, 13248},
        {"pycomtrade-ufsc/test3.cfg", "pycomtrade-ufsc/test3.dat", 0, 0, 63, 31, 32, 5760, 24768},
        {"pycomtrade-ufsc/test3_ascii.cfg", "pycomtrade-ufsc/test3_ascii.dat", 0, VELKORN_E_SHORT, 63, 31, 32,
         5760, 24768},  // no data file
        {"relaylab-condie/sample_ascii.cfg", "relaylab-condie/sample_ascii.dat", 0, 0, 12, 6, 6, 6000, 8},
        // Data files far shorter than their end-sample number.
        {"comtrade-toy/01340703835235278186.cfg", "comtrade-toy/01340703835235278186.dat", 0, VELKORN_E_SHORT,
         90, 4, 86, 1000, 5000},
        {"comtrade-toy/01340705172335529473.cfg", "comtrade-toy/01340705172335529473.dat", 0, VELKORN_E_SHORT,
         90, 4, 86, 1000, 5000},
        {"comtrade-examples-zm/TestRecord1_ASCII.CFG", "comtrade-examples-zm/TestRecord1_ASCII.DAT", 0, 0, 10,
         7, 3, 1000, 1300},
        {"comtrade-examples-zm/TestRecord1_Binary.CFG", "comtrade-examples-zm/TestRecord1_Binary.DAT", 0, 0,
         10, 7, 3, 1000, 1300},
        {"comtrade-examples-zm/TestRecord_CFF_ASCII_2013.CFF", "none.dat", 0, 0, 7, 4, 3, 1000, 10},
        {"comtradehandler-ret670/Comtrade1.cfg", "comtradehandler-ret670/Comtrade1.dat", 0, 0, 163, 23, 140,
         1200, 7200},
        {"sirius-multirev/sirius_2013_bin.cff", "none.dat", 0, 0, 36, 4, 32, 1000, 2001},
        // Markers without their colon; the data section holds 186 of the 45600 samples.
        {"comtrade-io-cn/ascii_cff_2013.cff", "none.dat", 0, VELKORN_E_SHORT, 288, 96, 192, 10000, 45600},
        {"sirius-multirev/sirius_1991_ascii.cfg", "sirius-multirev/sirius_1991_ascii.dat", 0, 0, 36, 4, 32,
         1000, 2001},
        {"sirius-multirev/sirius_1991_bin.cfg", "sirius-multirev/sirius_1991_bin.dat", 0, 0, 36, 4, 32, 1000,
         2001},
        {"sirius-multirev/sirius_1999_ascii.cfg", "sirius-multirev/sirius_1999_ascii.dat", 0, 0, 36, 4, 32,
         1000, 2001},
        {"sirius-multirev/sirius_1999_bin.cfg", "sirius-multirev/sirius_1999_bin.dat", 0, 0, 36, 4, 32, 1000,
         2001},
        {"sirius-multirev/sirius_2013_ascii.cfg", "sirius-multirev/sirius_2013_ascii.dat", 0, 0, 36, 4, 32,
         1000, 2001},
        {"sirius-multirev/sirius_2013_bin.cfg", "sirius-multirev/sirius_2013_bin.dat", 0, 0, 36, 4, 32, 1000,
         2001},
    };
    for (const StatusCase& c : cases) CheckStatuses(c, Shared(c.cfg), Shared(c.dat));
}

TEST_F(SharedRecordingTest, GeneratorRecordingNamesAndFirstValues) {
    // Names are compared over the whole table, since a reader that loses its place in the channel
    // lines would still give plausible counts.
    const LoadedRecording t3 = Load(Shared("pycomtrade-ufsc/test3.cfg"), Shared("pycomtrade-ufsc/test3.dat"));
    ASSERT_EQ(t3.datStatus, 0);
    const std::vector<std::string> analog = {
        "IA_G1",  "IB_G1",  "IC_G1",  "VA_G1",  "VB_G1",  "VC_G1",  "IA_G2", "IB_G2",
        "IC_G2",  "VA_G2",  "VB_G2",  "VC_G2",  "IA_G3",  "IB_G3",  "IC_G3", "VA_G3",
        "VB_G3",  "VC_G3",  "IA_G4",  "IB_G4",  "IC_G4",  "VA_G4",  "VB_G4", "VC_G4",
        "VA_B69", "VB_B69", "VC_B69", "IN_TF7", "IA_TF7", "IB_TF7", "IC_TF7"};
    // Eight names that repeat for each of the four groups, with the group number added behind
    // them.
    const std::vector<std::string> perUnit = {"86", "87UA", "87UB", "87UC", "64S", "51", "46", "32"};
    for (std::size_t j = 0; j < analog.size(); ++j) EXPECT_EQ(t3.recording.Channels[j].Name, analog[j]);
    // The 31 analog channels come first, then 4 x 8 status channels. Group 1 and name 2 give index
    // 31 + 8 + 2 = 41 and the name "87UB_G2"; the last one is index 62, which completes the 63
    // channels.
    for (int g = 0; g < 4; ++g)
        for (std::size_t k = 0; k < perUnit.size(); ++k)
            EXPECT_EQ(t3.recording.Channels[31 + g * 8 + static_cast<int>(k)].Name,
                      perUnit[k] + "_G" + std::to_string(g + 1));
    EXPECT_EQ(t3.recording.Channels[0].Raw[0], 757);
    EXPECT_NEAR(t3.recording.Channels[0].Values[0], 1860.86, 0.01);
    // test1 starts as the first six channels of test3.
    const LoadedRecording t1 = Load(Shared("pycomtrade-ufsc/test1.cfg"), Shared("pycomtrade-ufsc/test1.dat"));
    ASSERT_EQ(t1.datStatus, 0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(t1.recording.Channels[j].Raw[i], t3.recording.Channels[j].Raw[i]);
    // The data step cannot succeed here, and its status is left aside on purpose: names and rates
    // come from the configuration and must be there without any data.
    const LoadedRecording ascii =
        Load(Shared("pycomtrade-ufsc/test3_ascii.cfg"), Shared("pycomtrade-ufsc/none.dat"));
    EXPECT_EQ(ascii.recording.Channels[30].Name, "IC_TF7");
    EXPECT_EQ(ascii.recording.Segments[0].Rate, 5760);
}

// One record in several forms: the ASCII and the BINARY data file load to the same samples.
TEST_F(SharedRecordingTest, SiriusAsciiAndBinaryFormsAgree) {
    struct Pair {
        const char* ascii;
        const char* binary;
        int32_t tolerance;  // the 2013 files were converted with a rounding of one count
    };
    const Pair pairs[] = {{"sirius_1991_ascii", "sirius_1991_bin", 0},
                          {"sirius_1999_ascii", "sirius_1999_bin", 0},
                          {"sirius_2013_ascii", "sirius_2013_bin", 1}};
    for (const Pair& p : pairs) {
        const std::string base = "sirius-multirev/";
        const LoadedRecording x = Load(Shared(base + p.ascii + ".cfg"), Shared(base + p.ascii + ".dat"));
        const LoadedRecording y = Load(Shared(base + p.binary + ".cfg"), Shared(base + p.binary + ".dat"));
        ASSERT_EQ(x.datStatus, 0);
        ASSERT_EQ(y.datStatus, 0);
        // Asserted before the loops, because they index both recordings by the sample count of the
        // first.
        ASSERT_EQ(x.recording.SampleCount, y.recording.SampleCount);
        int differing = 0;
        for (int i = 0; i < x.recording.SampleCount; ++i) {
            ASSERT_EQ(x.recording.SampleTimes[i], y.recording.SampleTimes[i]) << p.ascii << " " << i;
            for (int j = 0; j < x.recording.ChannelCount; ++j) {
                const int32_t d = x.recording.Channels[j].Raw[i] - y.recording.Channels[j].Raw[i];
                // The allowed difference is per sample: none for the older forms, one count for
                // the 2013 pair.
                ASSERT_LE(std::abs(d), p.tolerance) << p.ascii << " channel " << j << " sample " << i;
                if (d == 0) {
                    // Equal raw samples must also scale to equal floats, which checks that both
                    // configurations give the same factor and offset. Where the raw samples differ
                    // by a count the values differ too, so such samples are only counted.
                    ASSERT_EQ(x.recording.Channels[j].Values[i], y.recording.Channels[j].Values[i])
                        << p.ascii;
                } else {
                    ++differing;
                }
            }
        }
        // A limit on how many samples may be off by one, out of 36 x 2001 = 72036. A reader that
        // was wrong by one throughout would pass the tolerance but not this.
        EXPECT_LT(differing, 50) << p.ascii;
    }
    // The combined file holds the samples of the 2013 BINARY pair, and so does the BINARY32 file of
    // the other record its ASCII file's (values of up to 17 bits).
    const struct {
        const char *first, *firstData, *second, *secondData;
    } same[] = {
        {"sirius-multirev/sirius_2013_bin.cfg", "sirius-multirev/sirius_2013_bin.dat",
         "sirius-multirev/sirius_2013_bin.cff", "none.dat"},
        {"comtrade-examples-zm/TestRecord1_ASCII.CFG", "comtrade-examples-zm/TestRecord1_ASCII.DAT",
         "comtrade-examples-zm/TestRecord1_Binary.CFG", "comtrade-examples-zm/TestRecord1_Binary.DAT"}};
    // The row type has no name, so the loop has to use auto.
    for (const auto& p : same) {
        const LoadedRecording x = Load(Shared(p.first), Shared(p.firstData));
        const LoadedRecording y = Load(Shared(p.second), Shared(p.secondData));
        ASSERT_EQ(x.datStatus, 0);
        ASSERT_EQ(y.datStatus, 0);
        ASSERT_EQ(x.recording.SampleCount, y.recording.SampleCount);
        int32_t largest = 0;
        for (int j = 0; j < x.recording.ChannelCount; ++j) {
            for (int i = 0; i < x.recording.SampleCount; ++i) {
                ASSERT_EQ(x.recording.Channels[j].Raw[i], y.recording.Channels[j].Raw[i])
                    << p.second << " " << j;
                ASSERT_EQ(x.recording.Channels[j].Values[i], y.recording.Channels[j].Values[i]) << p.second;
                // Remembers the largest magnitude, to show afterwards that the wide recording
                // really holds values that 16 bits could not carry.
                largest = std::max(largest, std::abs(x.recording.Channels[j].Raw[i]));
            }
        }
        // The capital B picks the second row alone, as the other file is spelled "bin". A 16-bit
        // sample reaches 32768 at most, so a value above 65536 proves that wide samples were
        // compared.
        if (std::string(p.second).find("Binary") != std::string::npos) {
            EXPECT_GT(largest, 65536);
        }
    }
    // The 1991 and 1999 forms hold the same samples.
    const LoadedRecording old =
        Load(Shared("sirius-multirev/sirius_1991_bin.cfg"), Shared("sirius-multirev/sirius_1991_bin.dat"));
    const LoadedRecording mid =
        Load(Shared("sirius-multirev/sirius_1999_bin.cfg"), Shared("sirius-multirev/sirius_1999_bin.dat"));
    // The counts are those of the status table above. Together with the pairs compared before,
    // this links the 1991 and 1999 files in both of their forms.
    for (int j = 0; j < 36; ++j)
        for (int i = 0; i < 2001; ++i)
            ASSERT_EQ(old.recording.Channels[j].Raw[i], mid.recording.Channels[j].Raw[i]);
    EXPECT_EQ(static_cast<int>(old.recording.TriggerTime.year), 2021);
    EXPECT_EQ(static_cast<int>(old.recording.TriggerTime.month), 11);
    // Day and month taken in the wrong order would show at once, since 15 cannot be a month. The
    // month must be 11 from both revisions.
    EXPECT_EQ(static_cast<int>(mid.recording.TriggerTime.month), 11);
    EXPECT_EQ(static_cast<int>(mid.recording.TriggerTime.day), 15);
}

}  // namespace
