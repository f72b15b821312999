// Calendar arithmetic on the proleptic Gregorian calendar, by day counts, without the C
// runtime's time conversions: msvcrt's 32-bit time_t ends in 2038 and starts in 1970, and its
// local-time rules follow the host's zone settings. Any year a record can hold (0 to 65535) and
// far beyond converts exactly.
#pragma once

#include <cstdint>

struct CivilDate {
    int64_t year;
    int month;  // 1 .. 12
    int day;    // 1 .. 31
};

// Days from 1970-01-01 to the given date (negative before it). Month and day outside their
// ranges carry into the neighbouring months and years the way mktime normalises them: month 0
// is December of the year before, month 13 January of the next; day 0 is the last day of the
// month before, day 32 of a 31-day month the first of the next.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
// The date of a day count from 1970-01-01.
CivilDate CivilFromDays(int64_t days);

// Quotient and remainder of a division rounding toward minus infinity (remainder 0 .. d-1 for
// d > 0): the carry of a count of smaller units into larger ones.
constexpr int64_t FloorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }
constexpr int64_t FloorMod(int64_t n, int64_t d) { return n - FloorDiv(n, d) * d; }
