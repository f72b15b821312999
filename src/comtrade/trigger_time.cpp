#include "comtrade/trigger_time.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "comtrade/time_arithmetic.h"
#include "platform/civil_date.h"
#include "platform/number_parse.h"

namespace velkorn::comtrade {
namespace {

// The trigger time text is taken as the recorder's fixed-size field would hold it.
constexpr std::size_t kTimeTextLimit = 254;
constexpr std::size_t kFractionTextLimit = 79;

// Integer after the last `mark`, cutting the text there; false when there is no such mark.
bool TakeLastPart(std::string_view& text, char mark, int32_t& value) {
    const std::size_t at = text.rfind(mark);
    if (at == std::string_view::npos) return false;
    value = ParseLeadingInt(text.substr(at + 1));
    text = text.substr(0, at);
    return true;
}

}  // namespace

int32_t ParseTimeStamp(std::string_view text, uint16_t revisionYear, VelkornRecordTime& into,
                       uint16_t& microsecond) {
    text = text.substr(0, text.find('\0'));
    if (text.size() > kTimeTextLimit) text = text.substr(0, kTimeTextLimit);

    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return 1;
    const std::string fractionText = ("0" + std::string(text.substr(dot))).substr(0, kFractionTextLimit);
    const double fraction = ParseLeadingDouble(fractionText);
    const double micros = fraction * 1000000.0;
    const double millis = std::trunc(micros * static_cast<double>(0.001f));
    if (!(millis <= 999.0)) {
        into.millisecond = millis >= 0.0 && millis < 65535.0 ? static_cast<uint16_t>(millis) : 0xFFFF;
        return 1;
    }
    into.millisecond = static_cast<uint16_t>(millis);
    microsecond = static_cast<uint16_t>(static_cast<uint32_t>(std::trunc(micros)) % 1000u);
    text = text.substr(0, dot);

    int32_t v = 0;
    if (!TakeLastPart(text, ':', v)) return 1;
    into.second = static_cast<uint8_t>(v);
    if (into.second > 59) return 1;
    if (!TakeLastPart(text, ':', v)) return 1;
    into.minute = static_cast<uint8_t>(v);
    if (into.minute > 59) return 1;
    if (!TakeLastPart(text, ',', v)) return 1;
    into.hour = static_cast<uint8_t>(v);
    if (into.hour > 23) return 1;

    if (!TakeLastPart(text, '/', v)) return 1;
    uint16_t year = static_cast<uint16_t>(v);
    if (year < 50)
        year = static_cast<uint16_t>(year + 2000);
    else if (year < 100)
        year = static_cast<uint16_t>(year + 1900);
    into.year = year;

    if (revisionYear != 0) {
        if (!TakeLastPart(text, '/', v)) return 1;
        into.month = static_cast<uint8_t>(v);
        if (into.month > 12) return 1;
        into.day = static_cast<uint8_t>(ParseLeadingInt(text));
        if (into.day > 31) return 1;
    } else {
        if (!TakeLastPart(text, '/', v)) return 1;
        into.day = static_cast<uint8_t>(v);
        if (into.day > 31) return 1;
        into.month = static_cast<uint8_t>(ParseLeadingInt(text));
        if (into.month > 12) return 1;
    }
    return 0;
}

// The date and time moved on the calendar by day counts (across seconds, midnight, month and
// year ends, leap days): the same for every year a record can hold and whatever zone the host
// is set to.
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosPerSecond = 1000000;

// Microseconds since the civil epoch.
int64_t MicrosecondsOf(const PreciseTime& t) {
    const int64_t days = DaysFromCivil(t.time.year, t.time.month, t.time.day);
    const int64_t seconds = days * kSecondsPerDay + t.time.hour * 3600 + t.time.minute * 60 + t.time.second;
    return seconds * kMicrosPerSecond + static_cast<int64_t>(t.time.millisecond) * 1000 + t.microsecond;
}

}  // namespace

int64_t MicrosecondsBetween(const PreciseTime& from, const PreciseTime& to) {
    return MicrosecondsOf(to) - MicrosecondsOf(from);
}

PreciseTime ShiftPreciseTime(const PreciseTime& base, int64_t offsetUs) {
    const int64_t total = MicrosecondsOf(base) + offsetUs;
    // Floor division keeps the fraction of a second positive also before the epoch.
    const int64_t wholeSeconds = FloorDiv(total, kMicrosPerSecond);
    const int64_t micros = FloorMod(total, kMicrosPerSecond);
    const int64_t secondOfDay = FloorMod(wholeSeconds, kSecondsPerDay);
    const CivilDate date = CivilFromDays(FloorDiv(wholeSeconds, kSecondsPerDay));
    PreciseTime out;
    out.time.year = static_cast<uint16_t>(date.year);
    out.time.month = static_cast<uint8_t>(date.month);
    out.time.day = static_cast<uint8_t>(date.day);
    out.time.hour = static_cast<uint8_t>(secondOfDay / 3600);
    out.time.minute = static_cast<uint8_t>(secondOfDay / 60 % 60);
    out.time.second = static_cast<uint8_t>(secondOfDay % 60);
    out.time.millisecond = static_cast<uint16_t>(micros / 1000);
    out.microsecond = static_cast<uint16_t>(micros % 1000);
    return out;
}

int64_t StampOffsetUs(double stampUs) {
    constexpr double kLimitUs = 1e15;
    if (!(stampUs == stampUs)) return 0;
    return static_cast<int64_t>(std::llround(std::clamp(stampUs, -kLimitUs, kLimitUs)));
}

// The trigger time stamp of the configuration file, parsed in place.
int32_t ParseTriggerTime(Recording& recording) {
    if (ParseTimeStamp(recording.TriggerTimeText, recording.RevisionYear, recording.TriggerTime,
                       recording.TriggerTimeWords[7]) != 0)
        return 1;
    recording.TriggerTimeWords[0] = recording.TriggerTime.year;
    recording.TriggerTimeWords[1] = recording.TriggerTime.month;
    recording.TriggerTimeWords[2] = recording.TriggerTime.day;
    recording.TriggerTimeWords[3] = recording.TriggerTime.hour;
    recording.TriggerTimeWords[4] = recording.TriggerTime.minute;
    recording.TriggerTimeWords[5] = recording.TriggerTime.second;
    recording.TriggerTimeWords[6] = recording.TriggerTime.millisecond;
    return 0;
}

// The absolute time of a moment offsetMs after the trigger; the microseconds of the trigger
// time are not part of it.
VelkornRecordTime ShiftTime(const Recording& recording, int32_t offsetMs) {
    PreciseTime trigger;
    trigger.time = recording.TriggerTime;
    return ShiftPreciseTime(trigger, static_cast<int64_t>(offsetMs) * 1000).time;
}

}  // namespace velkorn::comtrade
