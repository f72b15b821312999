#include <cmath>
#include <ctime>
#include <string>
#include <string_view>

#include "interface/fault_analyzer.h"
#include "platform/number_parse.h"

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

// The absolute time of a moment offsetMs after the trigger, through the local calendar (so a
// shift across midnight, a month end or a daylight-saving change comes out as the wall clock
// shows it).
int32_t CFaultAnalyzer::ShiftTime(int32_t offsetMs) {
    std::tm local{};
    local.tm_year = TriggerTime.year - 1900;
    local.tm_mon = TriggerTime.month - 1;
    local.tm_mday = TriggerTime.day;
    local.tm_hour = TriggerTime.hour;
    local.tm_min = TriggerTime.minute;
    local.tm_sec = TriggerTime.second;
    local.tm_isdst = -1;
    const int64_t seconds = static_cast<int64_t>(std::mktime(&local));
    const int64_t total = seconds * 1000 + TriggerTime.millisecond + offsetMs;
    // Floor division keeps the millisecond in 0..999 also before 1970.
    int64_t wholeSeconds = total / 1000;
    int64_t millis = total % 1000;
    if (millis < 0) {
        millis += 1000;
        --wholeSeconds;
    }
    const std::time_t back = static_cast<std::time_t>(wholeSeconds);
    std::tm shifted{};
#if defined(_WIN32)
    const bool ok = localtime_s(&shifted, &back) == 0;
#else
    const bool ok = localtime_r(&back, &shifted) != nullptr;
#endif
    if (ok) {
        ShiftedTime.year = static_cast<uint16_t>(shifted.tm_year + 1900);
        ShiftedTime.month = static_cast<uint8_t>(shifted.tm_mon + 1);
        ShiftedTime.day = static_cast<uint8_t>(shifted.tm_mday);
        ShiftedTime.hour = static_cast<uint8_t>(shifted.tm_hour);
        ShiftedTime.minute = static_cast<uint8_t>(shifted.tm_min);
        ShiftedTime.second = static_cast<uint8_t>(shifted.tm_sec);
    }
    ShiftedTime.millisecond = static_cast<uint16_t>(millis);
    return 0;
}
