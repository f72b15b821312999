#include <cmath>
#include <string>
#include <string_view>

#include "interface/fault_analyzer.h"
#include "platform/civil_date.h"
#include "platform/number_parse.h"

namespace {

// The trigger time text is taken as the recorder's fixed-size field would hold it.
constexpr std::size_t kTimeTextLimit = 254;
constexpr std::size_t kFractionTextLimit = 79;
constexpr int64_t kSecondsPerDay = 86400;

// Integer after the last `mark`, cutting the text there; false when there is no such mark.
bool TakeLastPart(std::string_view& text, char mark, int32_t& value) {
    const std::size_t at = text.rfind(mark);
    if (at == std::string_view::npos) return false;
    value = ParseLeadingInt(text.substr(at + 1));
    text = text.substr(0, at);
    return true;
}

}  // namespace

// Time stamps "dd/mm/yyyy,hh:mm:ss.ffffff" (1999 form) or "mm/dd/yy,hh:mm:ss.ffffff" (1991
// form), taken apart from the right. Each field is stored as soon as it is read, so a failure
// leaves the fields before it updated.
int32_t CFaultAnalyzer::ParseTriggerTime() {
    std::string_view text(TriggerTimeText);
    text = text.substr(0, text.find('\0'));
    if (text.size() > kTimeTextLimit) text = text.substr(0, kTimeTextLimit);

    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return 1;
    const std::string fractionText = ("0" + std::string(text.substr(dot))).substr(0, kFractionTextLimit);
    const double fraction = ParseLeadingDouble(fractionText);
    const double micros = fraction * 1000000.0;
    const double millis = std::trunc(micros * static_cast<double>(0.001f));
    if (!(millis <= 999.0)) {
        TriggerTime.millisecond = millis >= 0.0 && millis < 65535.0 ? static_cast<uint16_t>(millis) : 0xFFFF;
        return 1;
    }
    TriggerTime.millisecond = static_cast<uint16_t>(millis);
    TriggerTimeWords[7] = static_cast<uint16_t>(static_cast<uint32_t>(std::trunc(micros)) % 1000u);
    text = text.substr(0, dot);

    int32_t v = 0;
    if (!TakeLastPart(text, ':', v)) return 1;
    TriggerTime.second = static_cast<uint8_t>(v);
    if (TriggerTime.second > 59) return 1;
    if (!TakeLastPart(text, ':', v)) return 1;
    TriggerTime.minute = static_cast<uint8_t>(v);
    if (TriggerTime.minute > 59) return 1;
    if (!TakeLastPart(text, ',', v)) return 1;
    TriggerTime.hour = static_cast<uint8_t>(v);
    if (TriggerTime.hour > 23) return 1;

    if (!TakeLastPart(text, '/', v)) return 1;
    uint16_t year = static_cast<uint16_t>(v);
    if (year < 50)
        year = static_cast<uint16_t>(year + 2000);
    else if (year < 100)
        year = static_cast<uint16_t>(year + 1900);
    TriggerTime.year = year;

    if (RevisionYear != 0) {
        if (!TakeLastPart(text, '/', v)) return 1;
        TriggerTime.month = static_cast<uint8_t>(v);
        if (TriggerTime.month > 12) return 1;
        TriggerTime.day = static_cast<uint8_t>(ParseLeadingInt(text));
        if (TriggerTime.day > 31) return 1;
    } else {
        if (!TakeLastPart(text, '/', v)) return 1;
        TriggerTime.day = static_cast<uint8_t>(v);
        if (TriggerTime.day > 31) return 1;
        TriggerTime.month = static_cast<uint8_t>(ParseLeadingInt(text));
        if (TriggerTime.month > 12) return 1;
    }

    TriggerTimeWords[0] = TriggerTime.year;
    TriggerTimeWords[1] = TriggerTime.month;
    TriggerTimeWords[2] = TriggerTime.day;
    TriggerTimeWords[3] = TriggerTime.hour;
    TriggerTimeWords[4] = TriggerTime.minute;
    TriggerTimeWords[5] = TriggerTime.second;
    TriggerTimeWords[6] = TriggerTime.millisecond;
    return 0;
}

// The absolute time of a moment offsetMs after the trigger: the recorder's wall-clock date and
// time moved by the offset on the calendar (across seconds, midnight, month and year ends, leap
// days), the same for every year a record can hold and whatever zone the host is set to.
int32_t CFaultAnalyzer::ShiftTime(int32_t offsetMs) {
    const int64_t days = DaysFromCivil(TriggerTime.year, TriggerTime.month, TriggerTime.day);
    const int64_t seconds =
        days * kSecondsPerDay + TriggerTime.hour * 3600 + TriggerTime.minute * 60 + TriggerTime.second;
    const int64_t total = seconds * 1000 + TriggerTime.millisecond + offsetMs;
    // Floor division keeps the millisecond in 0..999 also before the epoch.
    const int64_t wholeSeconds = FloorDiv(total, 1000);
    const int64_t secondOfDay = FloorMod(wholeSeconds, kSecondsPerDay);
    const CivilDate date = CivilFromDays(FloorDiv(wholeSeconds, kSecondsPerDay));
    ShiftedTime.year = static_cast<uint16_t>(date.year);
    ShiftedTime.month = static_cast<uint8_t>(date.month);
    ShiftedTime.day = static_cast<uint8_t>(date.day);
    ShiftedTime.hour = static_cast<uint8_t>(secondOfDay / 3600);
    ShiftedTime.minute = static_cast<uint8_t>(secondOfDay / 60 % 60);
    ShiftedTime.second = static_cast<uint8_t>(secondOfDay % 60);
    ShiftedTime.millisecond = static_cast<uint16_t>(FloorMod(total, 1000));
    return 0;
}
