/*
 * Turns an analysis into label-and-value lines for the terminal, collected in one string that goes
 * back to the caller. Line sets the common label column, and both public functions append through
 * it. AnalysisText stops after the problem text when nothing was analysed; otherwise it goes on
 * from the summary and the facts to the phasor table, the events and the files written. Name
 * fields in GBK are converted to UTF-8, with the field's size passed along, before they join the
 * text.
 */
#include "result_text.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "fault_facts.h"
#include "iso_time.h"
#include "record_names.h"
#include "text_encoding.h"

namespace {

void Line(std::string& out, const char* label, const std::string& value) {
    // The label is padded to 16 columns, so "status" is followed by ten blanks; snprintf cuts a
    // label of more than 31 characters to fit head.
    char head[32];
    std::snprintf(head, sizeof head, "%-16s", label);
    out += head;
    out += value;
    out += '\n';
}

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

std::string SummaryText(const VelkornFaultSummary& s) {
    std::string out;
    const std::string unit = GbkFieldToUtf8(s.UnitName, sizeof s.UnitName);
    Line(out, "faulted unit", unit.empty() ? "-" : unit);
    const VelkornRecordTime trigger = s.TriggerTime;
    Line(out, "trigger time", TimeText(trigger));
    Line(out, "fault type", FaultTypeText(s.FaultTypeCode));
    // Codes 0 and 2048 get no distance; AnalysisText leaves out its phasor table for the same two
    // codes, so the tests must stay alike.
    if (s.FaultTypeCode != 0 && s.FaultTypeCode != 2048) Line(out, "distance", Fixed(s.Distance, 3) + " km");
    const unsigned recorded = s.TripPhases;
    Line(out, "TripPhases", recorded ? PhaseLetters(recorded) : EmptyTripPhasesMeaning());
    if (s.RecloseDelay)
        Line(out, "reclose delay", std::to_string(s.RecloseDelay) + " ms after the fault was cleared");
    if (s.RepeatedFault) {
        const VelkornRecordTime at = s.RepeatedFaultTime;
        Line(out, "repeated fault",
             FaultTypeText(s.RepeatedFaultTypeCode) + " at " + Fixed(s.RepeatedDistance, 3) +
                 " km, starting " + TimeText(at) + ", RepeatedTripPhases " +
                 PhaseLetters(s.RepeatedTripPhases));
    }
    if (s.ThirdFaultTypeCode) Line(out, "third fault", FaultTypeText(s.ThirdFaultTypeCode));
    return out;
}

std::string AnalysisText(const AnalysisResult& r, const AnalysisFindings& findings) {
    std::string out;
    Line(out, "recording", DisplayText(r.cfgPath));
    Line(out, "status", std::to_string(r.status) + " (" + StatusText(r.status, r.analysed) + ")");
    // Returning here keeps the summary and the brief record of a run without an analysis from
    // being read.
    if (!r.analysed) {
        Line(out, "analysed", "nothing: " + r.problem);
        return out;
    }
    const VelkornFaultSummary& s = r.summary;
    const VelkornBriefRecord& b = r.brief;
    if (r.haveBrief) Line(out, "station", GbkFieldToUtf8(b.SubStation, sizeof b.SubStation));
    const std::string unit = GbkFieldToUtf8(s.UnitName, sizeof s.UnitName);
    Line(out, "faulted unit", unit.empty() ? "- (no faulted unit found)" : unit);
    const VelkornRecordTime trigger = s.TriggerTime;
    Line(out, "trigger time", TimeText(trigger));
    const int32_t code = s.FaultTypeCode;
    for (const Fact& f : FaultFacts(r, findings)) Line(out, f.label.c_str(), f.value);
    const bool fault = code != 0 && code != 2048;
    if (r.haveBrief && fault) {
        // The brief record's cycle blocks, angles referred to the pre-fault Ua.
        Line(out, "phasors",
             findings.cycleReferenceDeg
                 ? "secondary RMS and angle referred to the pre-fault Ua"
                 : "secondary RMS (no cycle before the fault: angles without a reference)");
        // The order of the blocks must match the three column titles written below.
        const void* blocks[3] = {b.CycBefort, b.Cyc1After, b.Cyc2After};
        std::array<std::array<CyclePhasor, 8>, 3> table;
        for (int k = 0; k < 3; ++k) table[k] = CyclePhasorsOf(blocks[k], k, findings);
        out += "                before                1 cycle after         2 cycles after\n";
        for (int q = 0; q < 8; ++q) {
            char row[160];
            int n = std::snprintf(row, sizeof row, "  %-14s", table[0][q].quantity);
            // snprintf returns the length it needed, which can exceed the buffer; stopping then
            // keeps sizeof row - n from wrapping round to a huge size.
            for (int k = 0; k < 3 && n > 0 && n < static_cast<int>(sizeof row); ++k) {
                const CyclePhasor& p = table[k][q];
                // Without an angle the text stays empty but is still padded to 12 columns, the
                // width of " -120.0 deg" with its number field of seven, so later columns keep
                // their place.
                char angle[32] = "";
                if (p.angleDeg) std::snprintf(angle, sizeof angle, " %7.1f deg", *p.angleDeg);
                n += std::snprintf(row + n, sizeof row - n, "%9.3f %s%-12s", p.rms, p.unit, angle);
            }
            // A row whose last angle is missing ends in padding, which is trimmed before the line
            // break.
            out += row;
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
        }
    }
    if (findings.lineFrequencyHz > 0)
        Line(out, "line frequency",
             Fixed(findings.lineFrequencyHz, 2) + " Hz (the recording's; cycles taken at it)");
    Line(out, "start reason",
         findings.startReason.empty() ? "not stated in the report" : findings.startReason);
    if (!findings.events.empty()) {
        out += "events\n";
        for (const FindingEvent& e : findings.events) {
            const unsigned code = EventPhases(e.data);
            // The separating blank belongs to phases, so an event without phases gets no stray
            // blank.
            const std::string phases = code ? " " + PhaseLetters(code) : std::string();
            char text[200];
            std::snprintf(text, sizeof text, "  %8.1f ms  %s%s (segment %d)\n", e.timeMs, e.what.c_str(),
                          phases.c_str(), e.segment);
            out += text;
        }
    }
    if (!r.files.empty()) {
        std::string files;
        for (const WrittenFile& f : r.files) files += (files.empty() ? "" : ", ") + DisplayText(f.path);
        Line(out, "written", files);
    }
    return out;
}
