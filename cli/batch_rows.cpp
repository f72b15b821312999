/*
 * Turns one analysis result into a CSV row or a JSON line and keeps the counts that close a batch.
 * Every CSV column is written for every recording, blank where the analysis gave no value, so the
 * rows stay aligned with the header. The summary is filled by one Add call per recording and put
 * into words by Text. The row functions keep no state between calls; only the summary object does.
 */
#include "batch_rows.h"

#include <cstdio>

#include "analysis_json.h"
#include "record_names.h"
#include "text_encoding.h"

namespace {

// Text without a comma, quote or line break passes unchanged. Otherwise it is wrapped in quotes
// and inner quotes are doubled: a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Number(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

// The names stand in the order of the add calls in CsvRow, so a column has to be added, moved or
// removed in both places.
std::string CsvHeader() {
    return "cfgPath,status,statusText,analysed,problem,UnitName,FaultTypeCode,faultType,Distance,method,"
           "Range,RET,"
           "Duration,TripPhases,CHZ,CHZTime,RecloseDelay,RepeatedFault,RepeatedFaultTypeCode,"
           "RepeatedDistance,locationEstimates,found,faultStartMs,faultEndMs,durationMs,currentInterruptedMs,"
           "trippedPhases,trippedPhasesFrom,breakerPhases\n";
}

std::string CsvRow(const std::string& shownPath, const AnalysisResult& r) {
    const VelkornFaultSummary& s = r.summary;
    const VelkornBriefRecord& b = r.brief;
    const bool brief = r.analysed && r.haveBrief;
    std::string row;
    // The comma depends on the row already holding text, so the first field must not be empty.
    // Later fields may be, and still get their comma.
    auto add = [&row](const std::string& field) {
        if (!row.empty()) row += ',';
        row += CsvField(field);
    };
    add(DisplayText(shownPath));
    add(std::to_string(r.status));
    add(StatusText(r.status, r.analysed));
    add(r.analysed ? "1" : "0");
    add(DisplayText(r.problem));
    add(r.analysed ? GbkFieldToUtf8(s.UnitName, sizeof s.UnitName) : "");
    add(r.analysed ? std::to_string(s.FaultTypeCode) : "");
    add(r.analysed ? FaultTypeCodeName(s.FaultTypeCode) : "");
    add(r.analysed ? Number(s.Distance, 3) : "");
    add(r.analysed ? LocationMethodName(r.flags) : "");
    add(brief ? GbkFieldToUtf8(b.Range, sizeof b.Range) : "");
    add(brief ? Number(b.RET, 1) : "");
    add(brief ? Number(b.Duration, 1) : "");
    // An empty TripPhases beside a fault says why it is empty.
    const unsigned recordedTrip = s.TripPhases;
    // Three cases: blank when nothing was analysed, an explanation when no phase is recorded
    // although a fault start was found, and otherwise the letters of the recorded phases.
    add(!r.analysed                                   ? ""
        : recordedTrip == 0 && r.findings.story.start ? EmptyTripPhasesMeaning()
                                                      : PhaseLetters(recordedTrip));
    add(brief ? std::to_string(b.CHZ) : "");
    add(brief ? Number(b.CHZTime, 1) : "");
    add(r.analysed ? std::to_string(s.RecloseDelay) : "");
    add(r.analysed ? std::to_string(s.RepeatedFault) : "");
    add(r.analysed ? std::to_string(s.RepeatedFaultTypeCode) : "");
    add(r.analysed ? Number(s.RepeatedDistance, 3) : "");
    // The estimates as the JSON list of the analysis's "locationEstimates".
    JsonWriter estimates(0);
    // The list is JSON inside a CSV cell; CsvField quotes it, so its commas do not split the
    // column.
    WriteLocationEstimatesJson(estimates, r.estimates);
    add(r.analysed ? estimates.Text() : "");
    // The first fault as its events tell it: the fault end is the fault end event's (to the
    // sample), where RET + Duration above are the brief record's whole milliseconds.
    const FaultStory& story = r.findings.story;
    const int32_t code = s.FaultTypeCode;  // a copy: the record is packed
    add(r.analysed ? FaultVerdict(code, r.findings) : "");
    // From here the cells depend on which events the story holds, not on the analysed flag. A
    // duration needs both a start and an end, so a fault with no end event shows its start and
    // leaves the duration blank.
    add(story.start ? Number(story.start->timeMs, 1) : "");
    add(story.end ? Number(story.end->timeMs, 1) : "");
    add(story.start && story.end ? Number(story.durationMs, 1) : "");
    add(story.currentInterrupted ? Number(story.currentInterrupted->timeMs, 1) : "");
    add(story.tripPhases ? PhaseLetters(story.tripPhases) : "");
    add(story.start ? TripSourceWords(story) : "");
    add(story.breakerPhases ? PhaseLetters(story.breakerPhases) : "");
    return row + "\n";
}

std::string JsonLine(const std::string& shownPath, const AnalysisResult& r,
                     const AnalysisFindings& findings) {
    JsonWriter json(0);
    WriteAnalysisJson(json, r, findings, shownPath, false);
    return json.Text() + "\n";
}

// Each recording lands in exactly one of the four tallies: fault code, words for code 0, failing
// status, or no configuration. Their counts therefore add up to read_.
void BatchSummary::Add(const AnalysisResult& r) {
    ++read_;
    if (r.analysed) {
        const int32_t code = r.summary.FaultTypeCode;  // a copy: the record is packed
        // A record code 0 is no fault or an external fault: said so, not as "none".
        if (code == 0)
            ++unclassed_[FaultVerdict(code, r.findings)];
        else
            ++faultTypes_[code];
        return;
    }
    ++failed_;
    // Not analysed with status 0 is the case of a recording without a readable configuration, so
    // it is counted apart from the statuses.
    if (r.status != 0)
        ++statuses_[r.status];
    else
        ++unconfigured_;
}

std::string BatchSummary::Text() const {
    std::string out = "recordings read: " + std::to_string(read_) + " (analysed " +
                      std::to_string(read_ - failed_) + ", not analysed " + std::to_string(failed_) + ")\n";
    out += "faults by type:";
    if (faultTypes_.empty() && unclassed_.empty()) out += " -";
    // The flag is shared by the next two loops, so fault codes and worded findings form one
    // comma-separated list. It is set again before the failures, which start a list of their own.
    bool first = true;
    for (const auto& [code, count] : faultTypes_) {
        out += std::string(first ? " " : ", ") + FaultTypeCodeName(code) + " " + std::to_string(count);
        first = false;
    }
    for (const auto& [found, count] : unclassed_) {
        out += std::string(first ? " " : ", ") + found + " " + std::to_string(count);
        first = false;
    }
    out += "\nfailures:";
    if (statuses_.empty() && unconfigured_ == 0) out += " none";
    first = true;
    for (const auto& [status, count] : statuses_) {
        out += std::string(first ? " " : "; ") + std::to_string(count) + " x status " +
               std::to_string(status) + " (" + StatusMeaning(status) + ")";
        first = false;
    }
    if (unconfigured_)
        out += std::string(first ? " " : "; ") + std::to_string(unconfigured_) +
               " x no readable recorder configuration";
    return out + "\n";
}
