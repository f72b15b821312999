/*
 * Turns a finished picture run into one HTML string, appended in the order the page shows it:
 * facts, picture, events, phasors, distance, report and script. It only reads the run, which must
 * already hold the analysis, findings and picture. Library text in GBK is converted to UTF-8 and
 * escaped before it enters the markup, while the small helpers insert what they are given as it
 * stands. The distance section appears only for a fault, and its drawing and table both read the
 * run's location estimates.
 */
#include "html_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fault_facts.h"
#include "iso_time.h"
#include "page_script.h"
#include "phasor_diagram.h"
#include "record_names.h"
#include "svg_plot.h"
#include "text_encoding.h"

namespace {

// snprintf cuts a result longer than 63 characters instead of overrunning the buffer. SVG
// coordinates need a point as decimal separator, so this relies on the C locale's number format.
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Cells go in unescaped, so callers must pass text from outside through XmlEscape first.
std::string Row(std::initializer_list<std::string> cells, const char* tag = "td") {
    std::string s = "<tr>";
    for (const std::string& c : cells) s += std::string("<") + tag + ">" + c + "</" + tag + ">";
    return s + "</tr>\n";
}

// The band of the distances the local phasors allow: the distributed-parameter estimate's on a
// long line, else the compensated estimate's; none without one.
const VelkornLocationEstimate* BandShown(const VelkornLocationEstimates& estimates) {
    const VelkornLocationEstimate* shown = nullptr;
    // The count is held to the array's bounds: -1 becomes 0 and the loop does not run.
    const int n = std::min(std::max(estimates.count, 0), VELKORN_ESTIMATE_CAPACITY);
    for (int k = 0; k < n; ++k) {
        const VelkornLocationEstimate& e = estimates.estimates[k];
        const std::string method(e.method, strnlen(e.method, sizeof e.method));
        // A distributed estimate replaces whatever was found, while a compensated one only fills
        // an empty place, so the order of the two in the array does not matter.
        if (e.banded && (method == "distributed" || (method == "compensated" && !shown))) shown = &e;
    }
    // Points into the estimates passed in, which must outlive its use.
    return shown;
}

// The fault on a drawing of the line: the local bus at the left, the line's far end at the right,
// the band of distances the local measurements allow drawn on the line.
std::string DistanceDrawing(double distance, double lengthKm, const std::string& station,
                            const VelkornLocationEstimate* band) {
    const double left = 90, right = 640;
    const bool known = lengthKm > 0;
    // With no known length the scale is made from the distance: 40 km gives a span of 50 km and
    // puts the fault at 90 + 40/50 * 550 = 530. The floor of 1 avoids a division by zero at
    // distance 0.
    const double span = known ? lengthKm : std::max(1.0, std::fabs(distance) * 1.25);
    double fx = left + distance / span * (right - left);
    // Decided from the distance itself, before the clamp below moves the marker.
    const bool outside = distance < 0 || (known && distance > lengthKm);
    // Keeps a fault beyond either end visible, at most 30 units past the line, within the 700 wide
    // drawing.
    fx = std::max(left - 30, std::min(right + 30, fx));
    std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"700\" height=\"96\" viewBox=\"0 0 700 96\" "
        "font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\" class=\"distance\">\n";
    s += "<line x1=\"" + Fixed(left, 1) + "\" y1=\"48\" x2=\"" + Fixed(right, 1) +
         "\" y2=\"48\" stroke=\"#333\" stroke-width=\"3\"/>\n";
    if (band) {
        const auto at = [&](double km) {
            return std::max(left - 30, std::min(right + 30, left + km / span * (right - left)));
        };
        const double x0 = at(band->bandLowKm), x1 = at(band->bandHighKm);
        // At least one unit wide, so a very narrow band, or one clamped to a single point, can
        // still be seen.
        s += "<rect class=\"band\" x=\"" + Fixed(x0, 1) + "\" y=\"41\" width=\"" +
             Fixed(std::max(x1 - x0, 1.0), 1) +
             "\" height=\"14\" fill=\"#d62728\" fill-opacity=\"0.25\"><title>" +
             XmlEscape(std::string(band->method, strnlen(band->method, sizeof band->method))) + " band " +
             Fixed(band->bandLowKm, 3) + " to " + Fixed(band->bandHighKm, 3) + " km</title></rect>\n";
        s += "<text x=\"" + Fixed(x0, 1) + "\" y=\"70\" fill=\"#d62728\" font-size=\"10\">band " +
             Fixed(band->bandLowKm, 1) + " to " + Fixed(band->bandHighKm, 1) + " km</text>\n";
    }
    s += "<rect x=\"" + Fixed(left - 6, 1) + "\" y=\"26\" width=\"6\" height=\"44\" fill=\"#333\"/>\n";
    s += "<text x=\"" + Fixed(left - 3, 1) + "\" y=\"86\" text-anchor=\"middle\">" + XmlEscape(station) +
         " bus</text>\n";
    s += "<text x=\"" + Fixed(right, 1) + "\" y=\"86\" text-anchor=\"end\">" +
         (known ? "line end, " + Fixed(lengthKm, 1) + " km" : std::string("line length not known")) +
         "</text>\n";
    // Only the starting point is absolute; the relative steps after it carry the whole shape along
    // with fx.
    s += "<path d=\"M " + Fixed(fx, 1) +
         " 22 l -7 -12 l 5 0 l -4 -8 l 12 14 l -5 0 l 5 6 z\" fill=\"#d62728\"/>\n";
    s += "<line x1=\"" + Fixed(fx, 1) + "\" y1=\"24\" x2=\"" + Fixed(fx, 1) +
         "\" y2=\"60\" stroke=\"#d62728\" stroke-width=\"2\"/>\n";
    s += "<text x=\"" + Fixed(fx + 8, 1) + "\" y=\"40\" fill=\"#d62728\">" + Fixed(distance, 3) + " km" +
         (outside ? " (outside the line)" : "") + "</text>\n";
    return s + "</svg>\n";
}

}  // namespace

std::string RenderHtmlPage(const PictureRun& run) {
    const AnalysisResult& r = run.result;
    const VelkornFaultSummary& s = r.summary;
    const VelkornBriefRecord& b = r.brief;
    const std::string station = GbkFieldToUtf8(b.SubStation, sizeof b.SubStation);
    const std::string unit = GbkFieldToUtf8(s.UnitName, sizeof s.UnitName);
    // Both 0 and 2048 count as no fault here and leave out the distance section; the other
    // sections do not depend on it.
    const bool fault = s.FaultTypeCode != 0 && s.FaultTypeCode != 2048;

    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<title>" + XmlEscape(run.picture.caption) + "</title>\n";
    h += "<style>\nbody{font-family:'DejaVu Sans','WenQuanYi Zen "
         "Hei',Arial,sans-serif;margin:24px;color:#222;max-width:1000px}\n"
         "h1{font-size:20px}h2{font-size:16px;margin-top:28px;border-bottom:1px solid #ccc}\n"
         "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #bbb;padding:3px "
         "8px;text-align:left}\n"
         "th{background:#f0f0f0}td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
         "#velkorn-readout table{margin-top:6px}#velkorn-readout button{margin-right:6px}\n"
         ".phasor-diagrams{display:flex;flex-wrap:wrap;gap:8px}\n"
         "pre{background:#f7f7f7;border:1px solid #ddd;padding:10px;font-size:12px;overflow-x:auto;"
         "font-family:'DejaVu Sans Mono','WenQuanYi Zen Hei Mono',monospace}\n</style>\n</head>\n<body>\n";
    h += "<h1>" + XmlEscape(run.picture.caption) + "</h1>\n";

    h += "<table class=\"facts\">\n";
    h += Row({"recording", XmlEscape(DisplayText(r.cfgPath))});
    h += Row({"station", XmlEscape(station)});
    h += Row({"faulted unit", XmlEscape(unit.empty() ? "-" : unit)});
    const VelkornRecordTime trigger = s.TriggerTime;
    h += Row({"trigger time", XmlEscape(IsoTime(trigger).value_or("-"))});
    // The first fault as its events tell it: the same facts as the tool's summary.
    for (const Fact& f : FaultFacts(r, run.findings)) h += Row({XmlEscape(f.label), XmlEscape(f.value)});
    h += Row({"start reason", XmlEscape(run.findings.startReason.empty() ? "not stated in the report"
                                                                         : run.findings.startReason)});
    h += "</table>\n";

    h += "<h2>Voltages and currents</h2>\n" + RenderSvg(run.picture, false);

    h += "<h2>Events</h2>\n<table class=\"events\">\n" + Row({"time (ms)", "event", "segment"}, "th");
    // Written out instead of using Row, because the number cells need the class "n" that aligns
    // them right.
    for (const FindingEvent& e : run.findings.events)
        h += "<tr><td class=\"n\">" + Fixed(e.timeMs, 1) + "</td><td>" + XmlEscape(e.what) +
             "</td><td class=\"n\">" + std::to_string(e.segment) + "</td></tr>\n";
    h += "</table>\n";

    // Phasors before, in and after the fault, referred to the pre-fault Ua.
    if (!run.phasors.sets.empty())
        h += "<h2>Phasors and sequence components</h2>\n" + RenderPhasors(run.phasors);

    if (fault) {
        // Null when the analysed unit is not found among the configured ones; the length is then 0
        // and the drawing says it is not known.
        const UnitChannels* line = FaultedUnit(r, run.units);
        h += "<h2>Distance</h2>\n" +
             DistanceDrawing(s.Distance, line ? line->lengthKm : 0, station, BandShown(r.estimates));
        // The estimates beside the distance, each with its band.
        const int n = std::min(std::max(r.estimates.count, 0), VELKORN_ESTIMATE_CAPACITY);
        // Distance and band are tested separately per row, so an estimate without a determined
        // distance can still show its band.
        if (n > 0) {
            h += "<table class=\"estimates\">\n" + Row({"estimate", "distance", "band"}, "th");
            for (int k = 0; k < n; ++k) {
                const VelkornLocationEstimate& e = r.estimates.estimates[k];
                h += Row({XmlEscape(std::string(e.method, strnlen(e.method, sizeof e.method))),
                          e.determined ? Fixed(e.distanceKm, 3) + " km" : std::string("not determinable"),
                          e.banded ? Fixed(e.bandLowKm, 3) + " to " + Fixed(e.bandHighKm, 3) + " km"
                                   : std::string("-")});
            }
            h += "</table>\n";
        }
    }
    // The page declares UTF-8, so the GBK report is converted first and then escaped for the pre
    // element.
    h += "<h2>Text report</h2>\n<pre>" + XmlEscape(GbkToUtf8(r.reportGbk)) + "</pre>\n";
    // Zoom, pan and cursors; everything above reads the same without it.
    h += "<script>" + std::string(kPageScript) + "</script>\n";
    // The script stays last in the body: an inline script runs as soon as it is parsed, and by
    // then the elements above it exist.
    h += "</body>\n</html>\n";
    return h;
}
