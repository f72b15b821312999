// Finding the events and the start reason in a decoded report by the library's captions.
#include "report_reading.h"

#include <gtest/gtest.h>

#include "iso_time.h"

// The second fault start, in segment 3, is expected under the name of a repeated fault, while the
// second fault end keeps its plain name. Segment 2 has no fault and gives no event, yet the
// numbering still counts it, so the later events belong to 3.
TEST(ReportReading, EventsBySegmentAndTheStartReason) {
    const std::string report =
        "故障线路: L1\r\n"
        "第0001段: (从   0.0 ms 到 199.8 ms)\r\n"
        "    故障开始时间      : 100.2 ms\r\n"
        "    故障相别          : ＡＮ\r\n"
        "    保护动作时间(单跳): 120.2 ms\r\n"
        "    故障结束时间      : 168.8 ms\r\n"
        "    断路器跳闸时间    : 168.8 ms\r\n"
        "第0002段: (从 200.8 ms 到 399.8 ms), 本段无故障!\r\n"
        "第0003段: (从 400.0 ms 到 721.5 ms)\r\n"
        "    重合闸时间        : 468.2 ms\r\n"
        "    故障开始时间      : 518.5 ms\r\n"
        "    保护动作时间(三跳): 548.2 ms\r\n"
        "    故障结束时间    : 589.2 ms\r\n"  // spaced as the two-phase analysis writes it
        "启动原因：第3通道(UC)高越限启动\r\n"
        "开关量变位清单: \r\n"
        "第015通道: L1_TRIP_A :\r\n";
    const ReportFindings f = ReadReportFindings(report);
    const struct {
        const char* what;
        double ms;
        int segment;
    } expected[] = {{"fault start", 100.2, 1},
                    {"protection trip (single-pole)", 120.2, 1},
                    {"fault end", 168.8, 1},
                    {"breaker trip", 168.8, 1},
                    {"reclosure", 468.2, 3},
                    {"repeated fault start", 518.5, 3},
                    {"protection trip (three-pole)", 548.2, 3},
                    {"fault end", 589.2, 3}};
    // The loop indexes eight events, so a shorter list has to stop the test first.
    ASSERT_EQ(f.events.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(f.events[i].what, expected[i].what) << i;
        EXPECT_DOUBLE_EQ(f.events[i].timeMs, expected[i].ms) << i;
        EXPECT_EQ(f.events[i].segment, expected[i].segment) << i;
    }
    // The reason is the whole line with its caption, without the CR LF.
    EXPECT_EQ(f.startReason, "启动原因：第3通道(UC)高越限启动");
}

// value_or turns a missing time into a dash, so it shows up as a failed comparison and not as an
// exception.
TEST(IsoTime, CalendarTimesOnlyAndShiftsAcrossMidnight) {
    EXPECT_EQ(IsoTime({2026, 3, 15, 10, 20, 30, 101}).value_or("-"), "2026-03-15T10:20:30.101");
    EXPECT_FALSE(IsoTime({0, 0, 0, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(IsoTime({2026, 13, 1, 0, 0, 0, 0}).has_value());
    // 59.600 s plus 1.500 s is 61.100 s, which passes midnight into 29 February, as 2024 is a leap
    // year.
    EXPECT_EQ(IsoTimeAfter({2024, 2, 28, 23, 59, 59, 600}, 1500).value_or("-"), "2024-02-29T00:00:01.100");
    // A negative shift borrows backwards: 200 ms less 700 ms is half a second before midnight, in
    // the previous year.
    EXPECT_EQ(IsoTimeAfter({2026, 1, 1, 0, 0, 0, 200}, -700).value_or("-"), "2025-12-31T23:59:59.500");
}
