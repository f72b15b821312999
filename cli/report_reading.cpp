#include "report_reading.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "report_catalogue.h"

namespace {

// The caption word of a catalogue entry: the text before its colon, without blanks.
std::string CaptionWord(std::string_view caption) {
    while (!caption.empty() && caption.front() == ' ') caption.remove_prefix(1);
    const size_t colon = caption.find(':');
    std::string_view word = caption.substr(0, colon);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    return std::string(word);
}

// "<word>   : 123.4 ms" → 123.4; false when the line is not of that form.
bool EventTime(std::string_view line, const std::string& word, double& ms) {
    if (line.substr(0, word.size()) != word) return false;
    line.remove_prefix(word.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() != ':') return false;
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const auto r = std::from_chars(line.data(), line.data() + line.size(), ms);
    return r.ec == std::errc();
}

}  // namespace

ReportFindings ReadReportFindings(const std::string& reportUtf8) {
    using namespace report_catalogue;
    const struct {
        std::string word;
        const char* what;
    } captions[] = {
        {CaptionWord(kEventFaultStart), "fault start"},
        {CaptionWord(kEventSingleTrip), "protection trip (single-pole)"},
        {CaptionWord(kEventThreeTrip), "protection trip (three-pole)"},
        {CaptionWord(kFaultEndLine), "fault end"},
        {CaptionWord(kEventBreakerTrip), "breaker trip"},
        {CaptionWord(kEventReclosure), "reclosure"},
    };
    const std::string startReasonWord =
        std::string(kStartReason0).substr(0, std::string_view(kStartReason0).find('!'));
    const std::string segmentMark = "第";
    const std::string frequencyWord = CaptionWord(kLineFrequencyLine);

    ReportFindings findings;
    std::istringstream in(reportUtf8);
    std::string raw;
    int segment = 0;
    int faultStarts = 0;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string_view line(raw);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.substr(0, segmentMark.size()) == segmentMark && line.find("段") != std::string_view::npos &&
            line.find("通道") == std::string_view::npos) {
            int number = 0;
            const std::string_view digits = line.substr(segmentMark.size());
            if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc())
                segment = number;
            continue;
        }
        if (line.substr(0, frequencyWord.size()) == frequencyWord) {
            std::string_view value = line.substr(frequencyWord.size());
            while (!value.empty() && (value.front() == ':' || value.front() == ' ')) value.remove_prefix(1);
            double hz = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), hz).ec == std::errc())
                findings.lineFrequencyHz = hz;
            continue;
        }
        // The report's lines without their indent and their line end.
        const auto text = [](std::string_view caption) { return caption.substr(4, caption.size() - 6); };
        if (line == text(kDistanceNotLocated)) {
            findings.noLocation = "this end feeds too little current into the fault's loop";
            continue;
        }
        if (line == text(kFaultBeyondFarBus)) {
            findings.faultSide = "beyond the far bus";
            continue;
        }
        if (line == text(kFaultBehindRelay)) {
            findings.faultSide = "behind the relay";
            continue;
        }
        // "启动原因..." lines: the start-reason sentence of the recorder.
        if (line.substr(0, 12) == std::string_view(startReasonWord).substr(0, 12)) {
            findings.startReason = std::string(line);
            continue;
        }
        for (const auto& caption : captions) {
            double ms = 0;
            if (!EventTime(line, caption.word, ms)) continue;
            std::string what = caption.what;
            if (what == "fault start" && faultStarts++ > 0) what = "repeated fault start";
            findings.events.push_back({what, ms, segment});
            break;
        }
    }
    return findings;
}
