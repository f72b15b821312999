/*
 * Tests the conversion between calendar dates and days since 1970-01-01, and the floor division
 * used to split times. Known days fix the origin, the round trip shows that both directions agree
 * and no date is skipped, and glibc serves as an independent reference where available.
 */
#include "platform/civil_date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(CivilDateTest, KnownDays) {
    struct Case {
        int64_t year, month, day, days;
    };
    // Months and days out of range carry over: month 0 of 2006 is December 2005, month 14 is
    // February 2007, and day 0 of March is the last day of February.
    const Case cases[] = {
        {1970, 1, 1, 0},        {1969, 12, 31, -1},  {2000, 3, 1, 11017},  {2038, 1, 19, 24855},
        {2106, 2, 7, 49710},    {1, 1, 1, -719162},  {0, 3, 1, -719468},   {65535, 12, 31, 23217003},
        {1600, 2, 29, -135081}, {2006, 0, 1, 13118}, {2005, 12, 1, 13118}, {2006, 3, 0, 13207},
        {2006, 14, 1, 13545},   {2007, 2, 1, 13545},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
}

// Every day of a 6000-year span converts to its date and back, and consecutive days step by
// one day within a month or to the first of the next.
TEST(CivilDateTest, RoundTripAndSuccession) {
    const int64_t first = DaysFromCivil(-1000, 1, 1), last = DaysFromCivil(5000, 12, 31);
    // Starts one day early so that the first date checked also has a predecessor.
    CivilDate previous = CivilFromDays(first - 1);
    for (int64_t d = first; d <= last; ++d) {
        const CivilDate date = CivilFromDays(d);
        ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), d);
        const bool sameMonth =
            date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
        const bool nextMonth =
            date.day == 1 && (date.month == previous.month + 1 ? date.year == previous.year
                                                               : date.month == 1 && previous.month == 12 &&
                                                                     date.year == previous.year + 1);
        ASSERT_TRUE(sameMonth || nextMonth) << d;
        previous = date;
    }
}

TEST(CivilDateTest, FloorDivisionCarries) {
    // Plain division would give 0 and remainder -1 here.
    EXPECT_EQ(FloorDiv(-1, 1000), -1);
    EXPECT_EQ(FloorMod(-1, 1000), 999);
    EXPECT_EQ(FloorDiv(-1000, 1000), -1);
    EXPECT_EQ(FloorMod(-1000, 1000), 0);
    EXPECT_EQ(FloorDiv(1999, 1000), 1);
    EXPECT_EQ(FloorMod(1999, 1000), 999);
}

#if defined(__GLIBC__)
// glibc's UTC conversions (64-bit time_t) agree over the years the records hold.
TEST(CivilDateTest, AgreesWithGlibcUtcCalendar) {
    // A step of 997 days covers the range in about 24000 conversions.
    for (int64_t d = DaysFromCivil(0, 1, 1); d <= DaysFromCivil(65535, 12, 31); d += 997) {
        const std::time_t t = static_cast<std::time_t>(d * 86400);
        std::tm tm{};
        ASSERT_NE(gmtime_r(&t, &tm), nullptr);
        const CivilDate date = CivilFromDays(d);
        // tm_year counts from 1900 and tm_mon from 0.
        ASSERT_EQ(date.year, tm.tm_year + 1900LL);
        ASSERT_EQ(date.month, tm.tm_mon + 1);
        ASSERT_EQ(date.day, tm.tm_mday);
    }
}
#endif

}  // namespace
