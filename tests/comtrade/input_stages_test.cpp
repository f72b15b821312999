// The context's input stages hand the readers the parts they read and store what they return.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/trigger_time.h"
#include "comtrade/unit_normalisation.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// A context pointed at a written 1991-form recording of two kV channels and one status channel,
// two samples (ASCII): its unit normalisation follows the recorder configuration's word.
struct StagedContext {
    // Members are destroyed in reverse order, so the analyzer goes before the directory whose
    // files it points at.
    TempDir dir;
    std::unique_ptr<CFaultAnalyzer> a = std::make_unique<CFaultAnalyzer>();

    StagedContext() {
        dir.write("R.CFG",
                  "TEST STATION,REC9\n3,2A,1D\n1,U1,A,,KV,0.5,1,0,-32767,32767\n"
                  "2,U2,A,,KV,0.5,1,0,-32767,32767\n3,S1,,,0\n50\n1\n1000,2\n"
                  "03/15/06,10:20:30.000000\n03/15/06,10:20:30.100000\nASCII\n");
        dir.write("R.dat", "1,0,10,20,1\n2,1000,30,40,0\n");
        a->paths.CfgPath = dir.file("R.CFG");
        a->paths.DatPath = dir.file("R.dat");
    }
};

TEST(InputStagesTest, ReadDataAppliesTheCallersSampleOverride) {
    StagedContext s;
    const float first[] = {1.5f, -2.5f};
    // One entry for each of the three channels. Only entry 0 gets samples, so channel 1 must still
    // come from the file: 40 * 0.5 + 1 = 21.
    std::vector<VelkornSampleOverride> table(3);
    table[0].samples = first;
    s.a->options.SampleOverride = table.data();
    // The configuration must be read first, because ReadData works on the recording that it fills.
    ASSERT_EQ(velkorn::comtrade::ReadConfiguration((*s.a).paths.CfgPath, (*s.a).recording), 0);
    ASSERT_EQ(s.a->recording.FileTypeText, "ASCII");
    ASSERT_EQ(
        velkorn::comtrade::ReadData((*s.a).paths.DatPath, (*s.a).options.SampleOverride, (*s.a).recording),
        0);
    EXPECT_EQ(s.a->recording.Channels[0].Values[1], -2.5f);
    EXPECT_EQ(s.a->recording.Channels[1].Values[1], static_cast<float>(40 * 0.5 + 1));
    EXPECT_EQ(s.a->recording.SampleTimes[1], 1000.0f);
}

TEST(InputStagesTest, NormalisationFollowsTheRecorderConfigurationsWord) {
    for (const int32_t prescaled : {1, 0}) {
        StagedContext s;
        ASSERT_EQ(velkorn::comtrade::ReadConfiguration((*s.a).paths.CfgPath, (*s.a).recording), 0);
        ASSERT_EQ(velkorn::comtrade::ReadData((*s.a).paths.DatPath, (*s.a).options.SampleOverride,
                                              (*s.a).recording),
                  0);
        // The station line ends after two fields and carries no revision year, which loads as 0.
        ASSERT_EQ(s.a->recording.RevisionYear, 0);
        // Both words are set after reading, so that only NormaliseChannelUnits can act on them.
        // The raw 10 has loaded as 10 * 0.5 + 1 = 6. With the word 1 it stays 6 in KV; with the
        // word 0 and the ratio of 2000 it becomes 12 in V.
        s.a->config.UnitsPrescaled = prescaled;
        s.a->recording.Channels[0].VoltageRatio = 2000.0f;
        velkorn::comtrade::NormaliseChannelUnits((*s.a).config.UnitsPrescaled, (*s.a).recording);
        const ComtradeChannel& u = s.a->recording.Channels[0];
        EXPECT_EQ(u.Unit, prescaled ? "KV" : "V");
        EXPECT_EQ(u.Values[0], static_cast<float>(10 * 0.5 + 1) * (prescaled ? 1.0f : 2.0f)) << prescaled;
    }
}

TEST(InputStagesTest, ShiftTimeShiftsOnTheCalendarAndTheTriggerStays) {
    StagedContext s;
    ASSERT_EQ(velkorn::comtrade::ReadConfiguration((*s.a).paths.CfgPath, (*s.a).recording),
              0);  // trigger 15/03/2006 10:20:30.100
    // The shift is in milliseconds and has to borrow from the seconds: 30.100 s less 0.200 s is
    // 29.900 s.
    const VelkornRecordTime t = velkorn::comtrade::ShiftTime(s.a->recording, -200);
    // The 1991 form writes the month first and a two-digit year, so 03/15/06 has to come out as 15
    // March 2006.
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              (std::vector<int>{2006, 3, 15, 10, 20, 29, 900}));
    // ShiftTime returns its result as a new value; the trigger stored in the recording must still
    // read 30.100 s.
    EXPECT_EQ(static_cast<int>(s.a->recording.TriggerTime.millisecond), 100);
    // Relative time 0 is the first sample, whose stamp is 0.
    EXPECT_EQ(static_cast<int>(velkorn::comtrade::TimeOfRelativeZero((*s.a).recording).time.millisecond), 0);
    EXPECT_EQ(static_cast<int>(velkorn::comtrade::TimeOfRelativeZero((*s.a).recording).time.second), 30);
}

}  // namespace
