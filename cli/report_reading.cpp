/*
 * Scans a decoded report line by line and collects the findings by matching captions from the
 * shared catalogue. The scan carries state from line to line: the current segment number, which is
 * stamped on each event, the count of fault starts, and the latest ground loop distances, which
 * are held until a cross-country line confirms them. Each line is trimmed and then tried against
 * the forms in turn, and the first form that accepts it ends its handling. Lines that match
 * nothing are ignored, so a missing finding keeps its default.
 */
#include "report_reading.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "report_catalogue.h"

namespace {

// The caption word of a catalogue entry: the text before its colon, without blanks.
std::string CaptionWord(std::string_view caption) {
    while (!caption.empty() && caption.front() == ' ') caption.remove_prefix(1);
    // Without a colon find gives npos, and substr then takes the whole caption.
    const size_t colon = caption.find(':');
    std::string_view word = caption.substr(0, colon);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    return std::string(word);
}

// "<word>   : 123.4 ms" → 123.4; false when the line is not of that form.
bool EventTime(std::string_view line, const std::string& word, double& ms) {
    // The word must open the line with nothing but blanks between it and the colon, so a longer
    // caption that merely begins with the same word is refused.
    if (line.substr(0, word.size()) != word) return false;
    line.remove_prefix(word.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() != ':') return false;
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // from_chars accepts no leading blanks, hence the trimming above, and stops at the first
    // character that is not part of the number, so the "ms" behind it does no harm.
    const auto r = std::from_chars(line.data(), line.data() + line.size(), ms);
    return r.ec == std::errc();
}

// A report's fault-type name in full-width letters ("ＡＢＮ") as the tool writes it ("A-B-N").
std::string TypeName(std::string_view fullWidth) {
    // Reads letters from the front and stops at the first other character, so callers can pass a
    // whole line: "ＡＮ 发展为 ..." gives "A-N". The result is empty when the text does not open with
    // such a letter.
    std::string name;
    // U+FF21 .. U+FF3A: EF BC A1 .. EF BC BA in UTF-8.
    while (fullWidth.size() >= 3 && static_cast<unsigned char>(fullWidth[0]) == 0xEF &&
           static_cast<unsigned char>(fullWidth[1]) == 0xBC) {
        const unsigned char c = static_cast<unsigned char>(fullWidth[2]);
        // Full-width digits share the first two bytes, so the third has to be checked as well. For
        // Ｎ it is AE, and AE - A1 = 13 steps from 'A' gives 'N'.
        if (c < 0xA1 || c > 0xBA) break;
        if (!name.empty()) name += '-';
        name += static_cast<char>('A' + (c - 0xA1));
        fullWidth.remove_prefix(3);
    }
    return name;
}

// The number after the first `mark` in line; false when there is none.
bool NumberAfter(std::string_view line, std::string_view mark, double& value) {
    // When no number follows the mark, value keeps what it held.
    const size_t at = line.find(mark);
    if (at == std::string_view::npos) return false;
    line.remove_prefix(at + mark.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return std::from_chars(line.data(), line.data() + line.size(), value).ec == std::errc();
}

// The text after a caption's colon, without leading blanks; empty when line is not the caption's.
std::string_view AfterCaption(std::string_view line, const std::string& word) {
    // The result points into line's own characters and is valid only while they are. A caption
    // with nothing after its colon also gives an empty result, so callers cannot tell it from
    // another line.
    if (line.substr(0, word.size()) != word) return {};
    line.remove_prefix(word.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() != ':') return {};
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

// "ＡＮ 发展为 ＡＢＮ, 发展时刻 120.5 ms (故障开始后 20.5 ms), ..." (the evolution line's value).
std::optional<ReportEvolution> Evolution(std::string_view value) {
    ReportEvolution e;
    const std::string_view into = "发展为";
    // This mark splits the value: the first type is read from the front of the text, the later
    // type from just behind the mark.
    const size_t at = value.find(into);
    if (at == std::string_view::npos) return std::nullopt;
    e.firstType = TypeName(value);
    std::string_view later = value.substr(at + into.size());
    while (!later.empty() && later.front() == ' ') later.remove_prefix(1);
    e.laterType = TypeName(later);
    // All four parts are required; a partly readable line yields no evolution rather than one with
    // zero times.
    if (e.firstType.empty() || e.laterType.empty() || !NumberAfter(value, "发展时刻", e.timeMs) ||
        !NumberAfter(value, "故障开始后", e.afterStartMs))
        return std::nullopt;
    return e;
}

// "ＡＮ回路 70.000 公里, ＢＮ回路 -80.214 公里" (the ground loops line's value).
std::vector<ReportGroundLoop> GroundLoops(std::string_view value) {
    std::vector<ReportGroundLoop> loops;
    const std::string_view mark = "回路";
    // Each pass reads one loop at the front of value and then cuts value past the comma. In the
    // example the first pass gives A-N with 70, and the rest, "ＢＮ回路 -80.214 公里", gives B-N with
    // -80.214. The mark is searched again each time because the cut moves its position.
    for (size_t at = value.find(mark); at != std::string_view::npos; at = value.find(mark)) {
        ReportGroundLoop loop;
        loop.loop = TypeName(value);
        // One unreadable loop discards the whole line, as a single distance cannot stand for the
        // pair.
        if (loop.loop.empty() || !NumberAfter(value, mark, loop.distanceKm)) return {};
        loops.push_back(loop);
        const size_t next = value.find(',', at);
        if (next == std::string_view::npos) break;
        value.remove_prefix(next + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    // Callers can rely on either exactly two loops or none.
    return loops.size() == 2 ? loops : std::vector<ReportGroundLoop>{};
}

}  // namespace

ReportFindings ReadReportFindings(const std::string& reportUtf8) {
    using namespace report_catalogue;
    // The words are taken from the catalogue, so a reworded caption is followed here without a
    // change; the what texts are the fixed names callers see.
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
    // The sentence is cut at its first '!', or kept whole without one. The comparison further down
    // uses its first 12 bytes: the four characters 启动原因 at 3 bytes each in UTF-8.
    const std::string startReasonWord =
        std::string(kStartReason0).substr(0, std::string_view(kStartReason0).find('!'));
    const std::string segmentMark = "第";
    const std::string frequencyWord = CaptionWord(kLineFrequencyLine);
    const std::string evolutionWord = CaptionWord(kFaultEvolutionLine);
    const std::string groundLoopsWord = CaptionWord(kGroundLoopDistancesLine);
    std::vector<ReportGroundLoop> groundLoops;

    ReportFindings findings;
    std::istringstream in(reportUtf8);
    std::string raw;
    // Stays 0 until the first segment heading, so an event listed before one carries segment 0.
    int segment = 0;
    int faultStarts = 0;
    while (std::getline(in, raw)) {
        // getline removes only the line feed; a carriage return left behind would defeat the
        // whole-line comparisons below.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string_view line(raw);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // A segment heading starts with 第 and contains 段. Lines that also mention 通道 are not
        // headings and must not change the segment.
        if (line.substr(0, segmentMark.size()) == segmentMark && line.find("段") != std::string_view::npos &&
            line.find("通道") == std::string_view::npos) {
            int number = 0;
            const std::string_view digits = line.substr(segmentMark.size());
            // A heading whose number cannot be read leaves the previous segment in force.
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
        // These captions must equal the whole line. text() cuts 4 bytes from the front and 2 from
        // the end of the catalogue entry, so an entry with a different indent or line end would no
        // longer match.
        if (line == text(kDistanceNotLocated)) {
            findings.noLocation = "this end feeds too little current into the fault's loop";
            continue;
        }
        if (const std::string_view value = AfterCaption(line, evolutionWord); !value.empty()) {
            // The first evolution that can be read is kept; one that cannot leaves the place open
            // for a later line.
            if (!findings.evolution) findings.evolution = Evolution(value);
            continue;
        }
        if (const std::string_view value = AfterCaption(line, groundLoopsWord); !value.empty()) {
            // Only remembered here: the distances become a finding when the cross-country line
            // comes after them. A later ground loops line replaces them.
            groundLoops = GroundLoops(value);
            continue;
        }
        if (line == text(kPossibleCrossCountry)) {
            // Once filled, the loops are not replaced by those of a later fault.
            if (findings.crossCountryLoops.empty()) findings.crossCountryLoops = groundLoops;
            continue;
        }
        if (line == text(kFaultBeyondFarBus)) {
            // Unlike the evolution, the side is overwritten by each such line, so the last one in
            // the report counts.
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
            // The count runs over the whole report and not per segment: a start in segment 2 is
            // "repeated" if segment 1 already had one. The && keeps other events from raising it.
            if (what == "fault start" && faultStarts++ > 0) what = "repeated fault start";
            findings.events.push_back({what, ms, segment});
            break;
        }
    }
    return findings;
}
