/*
 * Pins down how a recording's trigger text becomes stored time fields, and how a stored time is
 * moved by a signed number of milliseconds. The parsing tests set TriggerTimeText on a Recording
 * and call ParseTriggerTime, which returns 0 or 1 and writes into the same Recording, so a second
 * call starts from what the first one left. The shifting test sets TriggerTime directly and
 * expects the moved time as a return value.
 */
#include "comtrade/trigger_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comtrade/recording.h"
#include "velkorn.h"

namespace {

using velkorn::comtrade::ParseTriggerTime;
using velkorn::comtrade::ShiftTime;

// The 8-bit and 16-bit fields are widened to int in the order used by the case tables, so one
// vector comparison covers the whole time and a mismatch prints as numbers.
std::vector<int> Fields(const VelkornRecordTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
}

TEST(TriggerTimeTest, AcceptedFormsOfBothRevisions) {
    struct Case {
        uint16_t revision;
        const char* text;
        std::vector<int> fields;  // year, month, day, hour, minute, second, millisecond
        int microsecond;
    };
    // A two-digit year is placed in a century: 98 becomes 1998, while 06 and 49 become 2006 and
    // 2049; the three-digit 150 is kept. Digits of the fraction past the microsecond are cut, so
    // .156602167 gives 156 ms and 602 us.
    const Case cases[] = {
        {1999, "15/03/2006,10:20:30.123456", {2006, 3, 15, 10, 20, 30, 123}, 456},
        {0, "03/15/06,10:20:30.123456", {2006, 3, 15, 10, 20, 30, 123}, 456},
        {1999, "15/03/98,00:00:00.5", {1998, 3, 15, 0, 0, 0, 500}, 0},
        {1999, "15/03/49,23:59:59.999", {2049, 3, 15, 23, 59, 59, 999}, 0},
        {1999, "15/03/150,01:02:03.0", {150, 3, 15, 1, 2, 3, 0}, 0},
        {2013, "15/03/2006,10:20:30.156602167", {2006, 3, 15, 10, 20, 30, 156}, 602},
        {1999, "0/0/2006,10:20:30.1", {2006, 0, 0, 10, 20, 30, 100}, 0},  // no lower bound
        {1999, " 15/ 03 /2006, 02 : 37:34.349250", {2006, 3, 15, 2, 37, 34, 349}, 250},
        {1999, "1/1/2000,1:2:3.", {2000, 1, 1, 1, 2, 3, 0}, 0},
    };
    for (const Case& c : cases) {
        Recording a;
        a.RevisionYear = c.revision;
        a.TriggerTimeText = c.text;
        ASSERT_EQ(ParseTriggerTime(a), 0) << c.text;
        EXPECT_EQ(Fields(a.TriggerTime), c.fields) << c.text;
        // The first seven words repeat the fields of TriggerTime; the eighth holds the
        // microseconds, for which Fields has no entry.
        std::vector<int> words(a.TriggerTimeWords.begin(), a.TriggerTimeWords.begin() + 7);
        EXPECT_EQ(words, c.fields) << c.text;
        EXPECT_EQ(a.TriggerTimeWords[7], c.microsecond) << c.text;
    }
}

TEST(TriggerTimeTest, OutOfRangeAndMalformedTextsFail) {
    // Second 60, minute 60, hour 24, month 13 and day 32 each lie one past the clock or calendar
    // limit; the other texts break the fraction, the sign or a separator.
    const char* bad1999[] = {
        "15/03/2006,10:20:60.0",        "15/03/2006,10:60:30.0", "15/03/2006,24:20:30.0",
        "15/13/2006,10:20:30.0",        "32/03/2006,10:20:30.0", "15/03/2006,10:20:-1.0",
        "15/03/2006,10:20:30.99999999",  // 1000 ms
        "15/03/2006,10:20:30.5e9",      "15-03-2006,10:20:30.0", "2006,10:20:30.0",
        "15/03/2006 10:20:30.0",        "15/03/2006,10-20-30.0", "15/03/2006,10:20:30",
    };
    for (const char* text : bad1999) {
        Recording a;
        a.RevisionYear = 1999;
        a.TriggerTimeText = text;
        EXPECT_EQ(ParseTriggerTime(a), 1) << text;
    }
    // In the 1991 form the day comes second.
    Recording a;
    a.TriggerTimeText = "15/03/06,10:20:30.0";
    EXPECT_EQ(ParseTriggerTime(a), 1);
    a.TriggerTimeText = "03/32/06,10:20:30.0";
    EXPECT_EQ(ParseTriggerTime(a), 1);
}

TEST(TriggerTimeTest, FieldsBeforeAFailureAreKept) {
    Recording a;
    a.RevisionYear = 1999;
    a.TriggerTimeText = "15/03/2006,10:20:30.250";
    ASSERT_EQ(ParseTriggerTime(a), 0);
    // Without a fraction nothing changes.
    a.TriggerTimeText = "16/04/2007,11:21:31";
    // The search for the '.' comes before any field is stored, which is why the 2007 date and time
    // leave no trace.
    EXPECT_EQ(ParseTriggerTime(a), 1);
    EXPECT_EQ(Fields(a.TriggerTime), (std::vector<int>{2006, 3, 15, 10, 20, 30, 250}));
    // A bad hour: fraction, second and minute are new, the hour holds the bad value, the date
    // is the previous one.
    a.TriggerTimeText = "16/04/2007,25:21:31.5";
    EXPECT_EQ(ParseTriggerTime(a), 1);
    // Fields are stored from the end of the text towards its start, and a bad one stops the work
    // only after it has been stored. TriggerTime may therefore be a mixture of two times after a
    // return of 1.
    EXPECT_EQ(Fields(a.TriggerTime), (std::vector<int>{2006, 3, 15, 25, 21, 31, 500}));
    // A negative minute wraps in its 8-bit field and fails the bound.
    a.TriggerTimeText = "16/04/2007,10:-1:31.5";
    EXPECT_EQ(ParseTriggerTime(a), 1);
    EXPECT_EQ(static_cast<int>(a.TriggerTime.minute), 255);
}

TEST(TriggerTimeTest, AnOverlongTextIsCut) {
    Recording a;
    a.RevisionYear = 1999;
    a.TriggerTimeText = "15/03/2006,10:20:30." + std::string(300, '1');
    EXPECT_EQ(ParseTriggerTime(a), 0);
    // The 20 characters before the fraction leave room for 234 of its 300 digits within the 254
    // that are read, and 0.111... still gives 111 ms.
    EXPECT_EQ(static_cast<int>(a.TriggerTime.millisecond), 111);
    // The fraction lies beyond the 254 characters that are read: no "." is seen.
    a.TriggerTimeText = std::string(260, ' ') + "15/03/2006,10:20:30.5";
    EXPECT_EQ(ParseTriggerTime(a), 1);
}

TEST(ShiftTimeTest, OffsetsAcrossSecondsAndMidnight) {
    struct Case {
        std::vector<int> from;  // year, month, day, hour, minute, second, millisecond
        int32_t offset;
        std::vector<int> to;
    };
    // INT32_MAX is 2147483647 ms, or 24 days 20:31:23.647, which takes 15 March 10:00 to 9 April
    // 06:31:23.647. With month 0 and day 0 together, month 0 of 2006 is December 2005 and its day
    // 0 is 30 November.
    const Case cases[] = {
        {{2006, 7, 15, 23, 59, 59, 600}, 1500, {2006, 7, 16, 0, 0, 1, 100}},
        {{2006, 7, 15, 10, 20, 30, 500}, -700, {2006, 7, 15, 10, 20, 29, 800}},
        {{2006, 7, 31, 23, 59, 59, 999}, 1, {2006, 8, 1, 0, 0, 0, 0}},
        {{2006, 7, 1, 0, 0, 0, 0}, -1, {2006, 6, 30, 23, 59, 59, 999}},
        {{2008, 7, 15, 12, 0, 0, 0}, 0, {2008, 7, 15, 12, 0, 0, 0}},
        {{2006, 7, 15, 0, 0, 0, 250}, 86400000, {2006, 7, 16, 0, 0, 0, 250}},
        // Beyond a 32-bit time_t: 2038 and later, 1970 and earlier, any year a record holds.
        {{2038, 1, 19, 3, 14, 7, 500}, 1000, {2038, 1, 19, 3, 14, 8, 500}},
        {{2106, 2, 7, 6, 28, 15, 0}, 2000, {2106, 2, 7, 6, 28, 17, 0}},
        {{1970, 1, 1, 0, 0, 0, 100}, -200, {1969, 12, 31, 23, 59, 59, 900}},
        {{1901, 12, 13, 20, 45, 52, 0}, -1, {1901, 12, 13, 20, 45, 51, 999}},
        {{150, 3, 15, 1, 2, 3, 0}, 3600000, {150, 3, 15, 2, 2, 3, 0}},
        {{9999, 12, 31, 23, 59, 59, 999}, 1, {10000, 1, 1, 0, 0, 0, 0}},
        {{0, 1, 1, 0, 0, 0, 0}, -1, {65535, 12, 31, 23, 59, 59, 999}},  // year -1 in a u16
        // Leap days: every fourth year, not the hundredth, again the four-hundredth.
        {{2024, 2, 28, 23, 59, 59, 0}, 1000, {2024, 2, 29, 0, 0, 0, 0}},
        {{1900, 2, 28, 23, 59, 59, 0}, 1000, {1900, 3, 1, 0, 0, 0, 0}},
        {{2000, 2, 28, 23, 59, 59, 0}, 1000, {2000, 2, 29, 0, 0, 0, 0}},
        {{2100, 3, 1, 0, 0, 0, 0}, -1, {2100, 2, 28, 23, 59, 59, 999}},
        {{2006, 12, 31, 23, 59, 59, 999}, 1, {2007, 1, 1, 0, 0, 0, 0}},
        {{2006, 3, 15, 10, 0, 0, 0}, INT32_MAX, {2006, 4, 9, 6, 31, 23, 647}},
        {{2006, 3, 15, 10, 0, 0, 0}, INT32_MIN, {2006, 2, 18, 13, 28, 36, 352}},
        // Month 0 and day 0 pass the parser; they carry like a calendar normalisation.
        {{2006, 0, 15, 10, 0, 0, 0}, 0, {2005, 12, 15, 10, 0, 0, 0}},
        {{2006, 3, 0, 10, 0, 0, 0}, 0, {2006, 2, 28, 10, 0, 0, 0}},
        {{2006, 0, 0, 10, 0, 0, 0}, 0, {2005, 11, 30, 10, 0, 0, 0}},
        {{2006, 2, 31, 10, 0, 0, 0}, 0, {2006, 3, 3, 10, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Recording a;
        a.TriggerTime = VelkornRecordTime{static_cast<uint16_t>(c.from[0]), static_cast<uint8_t>(c.from[1]),
                                          static_cast<uint8_t>(c.from[2]),  static_cast<uint8_t>(c.from[3]),
                                          static_cast<uint8_t>(c.from[4]),  static_cast<uint8_t>(c.from[5]),
                                          static_cast<uint16_t>(c.from[6])};
        EXPECT_EQ(Fields(ShiftTime(a, c.offset)), c.to) << c.offset;
        // The recording keeps its own time: a caller that wants it moved has to store the returned
        // value itself.
        EXPECT_EQ(Fields(a.TriggerTime), c.from);
    }
}

}  // namespace
