/*
 * Each test plans contacts with the samples at which they change, and compares the list that
 * ListStatusChanges writes to the open report. Changes are numbered in pairs, an odd one leaving
 * the initial state and an even one returning to it. Channels without changes are left out, and a
 * single sentence stands in when none has any.
 */
#include "driver/status_changes.h"

#include <gtest/gtest.h>

#include <string>

#include "lineanalysis/line_recording.h"
#include "support/gbk.h"

namespace {

using namespace line_recording;

std::string StatusList(Plan plan, int extraUnits = 0) {
    TempDir dir;
    CFaultAnalyzer a;
    plan.faults.clear();
    for (int u = 0; u < extraUnits; ++u) plan.units.push_back(UnitSpec{});
    Load(a, dir, plan);
    // The context keeps ownership of the report file; the call just writes through the pointer.
    EXPECT_EQ(velkorn::driver::ListStatusChanges(a.recording, a.results.ReportFile.get()), 0);
    return ReportBody(a);
}

TEST(StatusChangesTest, NoStatusChannelsSaysSoAfterTheHeading) {
    EXPECT_EQ(StatusList(Plan{}), Gbk("\r\n开关量变位清单:  没有开关量变位！\r\n"));
}

TEST(StatusChangesTest, ChannelsThatNeverChangeSaySoToo) {
    Plan plan;
    plan.contacts = {{1, 25, 0, {}}, {2, 0, -1, {}, 1}};
    EXPECT_EQ(StatusList(plan), Gbk("\r\n开关量变位清单:  没有开关量变位！\r\n"));
}

TEST(StatusChangesTest, ChangesArePairsOfAwayAndBack) {
    Plan plan;
    // TRIP A never changes and gets no heading but still counts as channel 7, so TRIP B is 008.
    // One sample is one millisecond here: sample 120 prints as 120.0.
    plan.contacts = {
        {1, 25, 0, {}, 0, "TRIP A"}, {2, 0, -1, {120, 380}, 0, "TRIP B"}, {3, 0, -1, {50}, 1, "CB"}};
    // Channels: 3 voltages and 3 currents, so the status channels are the 7th to 9th.
    const std::string expected =
        Gbk("\r\n开关量变位清单: \r\n"
            "第008通道: TRIP B :\r\n"
            "\t第001次变位:  相对时间= 120.0毫秒, 采样点=120\r\n"
            "\t第001次复位:  相对时间= 380.0毫秒, 采样点=380\r\n"
            "第009通道: CB :\r\n"
            "\t第001次变位:  相对时间=  50.0毫秒, 采样点=50\r\n");
    EXPECT_EQ(StatusList(plan), expected);
}

TEST(StatusChangesTest, ThirdChangeStartsTheSecondPair) {
    Plan plan;
    // Samples 10 and 20 make up the first pair, so 30 opens pair 2 and has no return.
    plan.contacts = {{1, 0, -1, {10, 20, 30}, 0, "K"}};
    const std::string body = StatusList(plan);
    EXPECT_NE(body.find(Gbk("\t第002次变位:  相对时间=  30.0毫秒, 采样点=30\r\n")), std::string::npos)
        << body;
}

TEST(StatusChangesTest, HeadingNumbersTheChannelInTheWholeTable) {
    // 32 analog channels before the first status channel, which is therefore the 33rd.
    Plan plan;
    plan.contacts = {{1, 0, -1, {5}, 0, "S1"}};
    TempDir dir;
    CFaultAnalyzer a;
    plan.faults.clear();
    for (int u = 0; u < 9; ++u) plan.units.push_back(UnitSpec{});  // 3 + 30 analog channels
    Load(a, dir, plan);
    // Drop the last analog channel: 32 analog channels remain.
    a.recording.Channels[32] = std::move(a.recording.Channels[33]);
    // Both counts must follow the move: the status channel now sits at index 32, right after the
    // 32 analog ones, and is printed as 33.
    a.recording.AnalogCount = 32;
    a.recording.ChannelCount = 33;
    velkorn::driver::ListStatusChanges(a.recording, a.results.ReportFile.get());
    const std::string body = ReportBody(a);
    EXPECT_NE(body.find(Gbk("第033通道: S1 :\r\n")), std::string::npos) << body;
}

}  // namespace
