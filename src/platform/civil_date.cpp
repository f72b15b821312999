#include "platform/civil_date.h"

// The Gregorian calendar repeats every 400 years (146097 days). Counting years from March
// puts the leap day at the end of the counted year, so the day of the year follows from the
// month by one linear formula: (153 m + 2) / 5 days precede month m (m = 0 for March).

int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year += FloorDiv(month - 1, 12);
    const int64_t m = FloorMod(month - 1, 12) + 1;  // 1 .. 12
    const int64_t y = m <= 2 ? year - 1 : year;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;                            // 0 .. 399
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;  // 0 .. 365, of day 1
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;  // 0 .. 146096
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days + 719468;  // days from 0000-03-01
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;  // 0 .. 146096
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;             // 0 .. 399
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0 .. 365
    const int64_t mp = (5 * dayOfYear + 2) / 153;  // 0 .. 11, March first
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}
