/*
 * Formats record times as text, either as they stand or moved by some milliseconds. A shift turns
 * the date into a day count, adds everything up in milliseconds and splits the sum again, so
 * carries over midnight, month ends and leap days need no special cases. Both entry points first
 * reject fields that cannot be a calendar time.
 */
#include "iso_time.h"

#include <cmath>
#include <cstdio>

namespace {

bool IsCalendarTime(const VelkornRecordTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 && t.minute <= 59 &&
           t.second <= 59 && t.millisecond <= 999;
}

// Days from 1970-01-01 to a proleptic Gregorian date (the civil-from-days inverse).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end: February 2024 belongs to
    // year 2023 here.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March counts as month 0 and February as 11. For April the term is (153 + 2) / 5 = 31, the
    // days of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

std::string Format(long long y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s, unsigned ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u.%03u", y, mo, d, h, mi, s, ms);
    return text;
}

}  // namespace

std::optional<std::string> IsoTime(const VelkornRecordTime& t) {
    if (!IsCalendarTime(t)) return std::nullopt;
    return Format(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

std::optional<std::string> IsoTimeAfter(const VelkornRecordTime& t, double ms) {
    // The limit is tested before rounding, so llround and the sum below stay well within 64 bits.
    if (!IsCalendarTime(t) || !std::isfinite(ms) || std::fabs(ms) > 1e12) return std::nullopt;
    long long total =
        (DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second) *
            1000LL +
        t.millisecond + std::llround(ms);
    // Rounds down for negative totals too, since plain division would round towards zero. A total
    // of -1 gives day -1 and a rest of 86399999, which is 23:59:59.999 on the day before 1970.
    long long days = total >= 0 ? total / 86400000LL : -((-total + 86399999LL) / 86400000LL);
    long long rest = total - days * 86400000LL;
    long long y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    if (y < 0 || y > 9999) return std::nullopt;
    return Format(y, m, d, static_cast<unsigned>(rest / 3600000), static_cast<unsigned>(rest / 60000 % 60),
                  static_cast<unsigned>(rest / 1000 % 60), static_cast<unsigned>(rest % 1000));
}
