// COMTRADE time stamps as packed date-times, and moments shifted from them.
#pragma once

#include <cstdint>
#include <string_view>

#include "velkorn.h"

namespace velkorn::comtrade {

// A date-time with the microseconds that a RecordTime has no room for.
struct PreciseTime {
    VelkornRecordTime time{};
    uint16_t microsecond = 0;
};

// A time stamp text "dd/mm/yyyy,hh:mm:ss.ffffff" (revisionYear != 0, the 1999 form) or
// "mm/dd/yy,hh:mm:ss.ffffff" (the 1991 form) into `into` and `microsecond`: 0, or 1 when the
// text does not have that form or a part is out of range. Each field is stored as soon as it
// is read, so a failure leaves the fields before it updated.
int32_t ParseTimeStamp(std::string_view text, uint16_t revisionYear, VelkornRecordTime& into,
                       uint16_t& microsecond);

// The moment offsetUs microseconds after `base`, on the civil calendar (a shift across
// midnight, a month or year end or a leap day comes out as the calendar shows it; the recorder's
// clock is taken as it is, without a daylight-saving rule of the host's zone).
PreciseTime ShiftPreciseTime(const PreciseTime& base, int64_t offsetUs);

// Microseconds from `from` to `to` on the same calendar (negative when `to` is earlier).
int64_t MicrosecondsBetween(const PreciseTime& from, const PreciseTime& to);

// A data file time stamp (microseconds, f32 as the reader keeps it) as a whole number of
// microseconds for ShiftPreciseTime: rounded, held within about thirty years either way, 0 for
// a value that is not a number.
int64_t StampOffsetUs(double stampUs);

}  // namespace velkorn::comtrade
