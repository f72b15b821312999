/*
 * Draws a fault picture as one SVG text: caption, analog panels, distance panel, status lanes,
 * time axis, marks, legend and notes. RenderSvg first lays out the vertical positions, then
 * appends the body from back to front, since SVG paints later elements over earlier ones. The x
 * mapping is shared by panels, lanes and marks, which keeps them aligned in time. The svg element
 * is written last because its height depends on how the legend and notes wrap. Data attributes
 * carry the scales, so that a script in the page can turn positions back into times and values.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot_layout.h"

namespace {

// Lengths are in the units of the viewBox. The plot area runs from kLeft to kRight, 844 wide, and
// the margin left of it holds axis values and lane names.
constexpr double kWidth = 960;
constexpr double kLeft = 96;
constexpr double kRight = 940;
constexpr double kPanelHeader = 16;
constexpr double kPanelHeight = 84;
constexpr double kPanelGap = 6;
constexpr double kLaneHeight = 20;
constexpr double kFontSize = 11;
constexpr double kCaptionSize = 15;

// Two decimals are enough for coordinates and keep the text short; scale factors go through
// Precise instead.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Nine significant digits keep small factors usable: 0.0001234 stays as it is here, while Num
// would give "0.00".
std::string Precise(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Keeps about three digits: 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives "1.23". Zero is
// handled first, which also turns a negative zero into a plain "0".
std::string Label(double v) {
    char text[32];
    if (v == 0) return "0";
    const double a = std::fabs(v);
    std::snprintf(text, sizeof text, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : "%.2f", v);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` intervals over span.
double NiceStep(double span, int count) {
    // Written as a negation so that NaN, like zero or a negative span, gives a step of 1; the grid
    // loops need a step above zero to end.
    if (!(span > 0)) return 1;
    // A span of 300 with count 8 gives raw 37.5 and power 10; 10 and 20 are too small, so the step
    // is 50 and there are six intervals.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    // Reached only if rounding leaves ten times the power just below raw.
    return 10 * power;
}

// An empty dash means a solid line.
struct MarkStyle {
    const char* cls;
    const char* colour;
    const char* dash;
};

const MarkStyle kMarkStyles[] = {
    {"fault-start", "#d62728", ""}, {"fault-end", "#d62728", "6,3"}, {"trip", "#ff7f0e", "2,2"},
    {"breaker", "#9467bd", "4,2"},  {"reclosure", "#2ca02c", ""},    {"repeated", "#8c564b", "6,2,2,2"},
};

const MarkStyle& StyleOf(const std::string& cls) {
    for (const MarkStyle& s : kMarkStyles)
        if (cls == s.cls) return s;
    // A class that is not in the table is drawn like "repeated"; the index must follow if an entry
    // is inserted before that one.
    return kMarkStyles[5];
}

// Panels take these in turn by k % 4, and RenderSvg defines one dot marker for each index, so the
// count of four is repeated there.
const char* const kColours[] = {"#1f77b4", "#2ca02c", "#d62728", "#7f7f7f"};

// The text is escaped here, but attributes go in unchanged and must already be valid markup.
std::string Text(double x, double y, const std::string& utf8, const std::string& attributes = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + (attributes.empty() ? "" : " " + attributes) +
           ">" + XmlEscape(utf8) + "</text>\n";
}

// The result brings its own leading blank, so a solid line adds nothing to the element.
std::string Dash(const MarkStyle& style) {
    return *style.dash ? std::string(" stroke-dasharray=\"") + style.dash + "\"" : std::string();
}

constexpr double kDistanceHeight = 110;
const char* const kMethodColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#7f7f7f"};

const char* MethodColour(const std::string& method) {
    if (method == "A") return kMethodColours[0];
    if (method == "B") return kMethodColours[1];
    if (method == "C") return kMethodColours[2];
    return kMethodColours[3];
}

// A panel's backdrop: its frame and the time grid over it (redrawn by the page's script on zoom).
template <typename XOf>
std::string PanelBackdrop(double top, double height, XOf x, double firstTick, double step, double t1) {
    // The fill is partly transparent, so the shading of sparse segments drawn earlier shows
    // through.
    std::string s = "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(top) + "\" width=\"" + Num(kRight - kLeft) +
                    "\" height=\"" + Num(height) +
                    "\" fill=\"#fafafa\" fill-opacity=\"0.6\" stroke=\"#999999\" stroke-width=\"0.8\"/>\n";
    s += "<g class=\"grid\" clip-path=\"url(#velkorn-plot-area)\">\n";
    // The small tolerance keeps the line at t1 when adding up the steps ends slightly above it.
    // The time labels use the same loop, so the two must stay alike.
    for (double t = firstTick; t <= t1 + 1e-9; t += step)
        s += "<line x1=\"" + Num(x(t)) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x(t)) + "\" y2=\"" +
             Num(top + height) + "\" stroke=\"#e4e4e4\" stroke-width=\"0.6\"/>\n";
    return s + "</g>\n";
}

// The distance range drawn: the line from a tenth of it behind the relay to a tenth beyond the
// far bus, widened to every averaged distance; points outside it are left out (the loop's
// distance swings far at the fault's start and end).
void DistanceRange(const FaultPicture& p, double& lo, double& hi) {
    // A length of zero or less counts as unknown, and the range then starts as 0 to 1 km.
    const double L = p.lineLengthKm;
    lo = L > 0 ? -0.1 * L : 0;
    hi = L > 0 ? 1.1 * L : 1;
    for (const DistanceTrace& t : p.distances)
        for (const DistanceTrace::Averaged& a : t.averaged)
            if (std::isfinite(a.km)) {
                // With a line of 100 km the range starts as -10 to 110, and an average of 120 km
                // moves the top to 125. Without a length, 34.95 km has a margin of about 1.75 and
                // moves the top to about 36.7.
                const double margin = L > 0 ? 0.05 * L : std::max(1.0, 0.05 * std::fabs(a.km));
                lo = std::min(lo, a.km - margin);
                hi = std::max(hi, a.km + margin);
            }
}

// The location methods' distances over the fault: one group per method (its points as lines,
// broken where there is no distance), the line's two ends as dashed lines, each fault's averaged
// points shaded in the method's colour with the distance they gave as a bar. Each method's
// group maps its y coordinate to km as an analog panel does, so the page's cursors read it.
template <typename XOf>
std::string DistancePanel(const FaultPicture& p, double top, XOf x, double firstTick, double step,
                          double t1) {
    const double bottom = top + kDistanceHeight;
    double lo = 0, hi = 1;
    DistanceRange(p, lo, hi);
    // This is km per unit of height. The range is at least 1 km wide without a line length and 1.2
    // times the length with one, so it is never zero.
    const double perPx = (hi - lo) / kDistanceHeight;
    // Chosen so that lo falls on the bottom edge. For -10 to 110 km perPx is about 1.09, and 0 km
    // lies about 9.2 above the bottom.
    const double zeroY = bottom + lo / perPx;  // y of 0 km
    auto yOf = [&](double km) { return zeroY - km / perPx; };
    std::string s = "<g class=\"distance-panel\" data-top=\"" + Num(top) + "\" data-bottom=\"" + Num(bottom) +
                    "\" data-line-km=\"" + Num(p.lineLengthKm) + "\">\n";
    s += PanelBackdrop(top, kDistanceHeight, x, firstTick, step, t1);
    // "fault distance (km), each fault's by method A: 34.95, 34.93; B: ..."
    std::string label = "fault distance (km) over the fault by method";
    for (size_t k = 0; k < p.distances.size(); ++k) {
        const DistanceTrace& t = p.distances[k];
        label += (k ? "; " : " ") + t.method + ":";
        for (size_t f = 0; f < t.averaged.size(); ++f)
            label += (f ? ", " : " ") + FixedText(t.averaged[f].km, 2);
    }
    label += " (one value per fault, the mean of the shaded points)";
    s += Text(kLeft, top - 4, label, "class=\"distance-label\" font-weight=\"bold\"");
    // The relay's end (0 km) and the far bus (the line's length).
    std::vector<std::pair<double, std::string>> ends = {{0.0, "0"}};
    // Without a known length only the relay's end is drawn.
    if (p.lineLengthKm > 0) ends.push_back({p.lineLengthKm, Label(p.lineLengthKm)});
    for (const auto& [km, text] : ends) {
        s += "<line class=\"line-end\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(yOf(km)) + "\" x2=\"" +
             Num(kRight) + "\" y2=\"" + Num(yOf(km)) +
             "\" stroke=\"#888888\" stroke-width=\"0.8\" stroke-dasharray=\"5,3\"/>\n";
        s += Text(kLeft - 4, yOf(km) + 4, text, "text-anchor=\"end\"");
    }
    if (p.lineLengthKm > 0)
        s += Text(kRight - 4, yOf(p.lineLengthKm) - 3, "far bus",
                  "text-anchor=\"end\" fill=\"#666666\" font-size=\"10\"");
    s += Text(kRight - 4, yOf(0) + 11, "relay", "text-anchor=\"end\" fill=\"#666666\" font-size=\"10\"");
    for (const DistanceTrace& t : p.distances) {
        const std::string colour = MethodColour(t.method);
        // The largest step between neighbouring points: a cursor farther than that from every
        // point reads no distance.
        double spacing = 0;
        // Pairs with a missing distance are skipped, so a break in the trace does not widen the
        // allowed gap.
        for (size_t i = 1; i < t.km.size() && i < t.timesMs.size(); ++i)
            if (std::isfinite(t.km[i]) && std::isfinite(t.km[i - 1]))
                spacing = std::max(spacing, t.timesMs[i] - t.timesMs[i - 1]);
        // The gap allowed to a cursor is one and a half times the largest step, so points 5 ms
        // apart give 7.5 ms.
        s += "<g class=\"panel distance\" data-method=\"" + XmlEscape(t.method) +
             "\" data-label=\"distance " + XmlEscape(t.method) + "\" data-unit=\"km\" data-top=\"" +
             Num(top) + "\" data-bottom=\"" + Num(bottom) + "\" data-zero-y=\"" + Precise(zeroY) +
             "\" data-per-px=\"" + Precise(perPx) + "\" data-max-gap-ms=\"" + Precise(1.5 * spacing) +
             "\">\n";
        for (const DistanceTrace::Averaged& a : t.averaged) {
            const double from = x(a.fromMs), to = x(a.toMs);
            // A width of at least 1 keeps a very short span visible.
            s += "<rect class=\"time-span\" data-fault=\"" + std::to_string(a.fault) + "\" x=\"" + Num(from) +
                 "\" y=\"" + Num(top) + "\" width=\"" + Num(std::max(to - from, 1.0)) + "\" height=\"" +
                 Num(kDistanceHeight) + "\" fill=\"" + colour +
                 "\" fill-opacity=\"0.12\" clip-path=\"url(#velkorn-plot-area)\"/>\n";
            // The bar is 3 high and starts 1.5 above its distance, so its middle marks the value.
            if (std::isfinite(a.km) && a.km >= lo && a.km <= hi)
                s += "<rect class=\"time-span averaged\" data-km=\"" + Precise(a.km) + "\" x=\"" + Num(from) +
                     "\" y=\"" + Num(yOf(a.km) - 1.5) + "\" width=\"" + Num(std::max(to - from, 1.0)) +
                     "\" height=\"3\" fill=\"" + colour + "\" clip-path=\"url(#velkorn-plot-area)\"/>\n";
        }
        // One line per run of points with a distance inside the range.
        std::string points;
        // Writes the run collected so far and empties it; with nothing collected it does nothing,
        // so several missing points in a row leave no empty lines.
        auto flush = [&]() {
            if (!points.empty())
                s += "<polyline class=\"trace\" clip-path=\"url(#velkorn-plot-area)\" fill=\"none\" "
                     "stroke=\"" +
                     colour + "\" stroke-width=\"1.1\" points=\"" + points + "\"/>\n";
            points.clear();
        };
        // Bounded by both lists, so a distance without a time is not drawn.
        for (size_t i = 0; i < t.km.size() && i < t.timesMs.size(); ++i) {
            const double km = t.km[i];
            // Ending the run here leaves a gap in the line; otherwise its neighbours would be
            // joined across the missing part.
            if (!std::isfinite(km) || km < lo || km > hi) {
                flush();
                continue;
            }
            if (!points.empty()) points += ' ';
            points += Num(x(t.timesMs[i])) + "," + Num(yOf(km));
        }
        // The last run has no break after it and would be lost without this call.
        flush();
        s += "</g>\n";
    }
    s += "</g>\n";
    return s;
}

}  // namespace

std::string RenderSvg(const FaultPicture& p, bool standalone) {
    // An end not after the start is replaced by t0 + 1, so x never divides by zero.
    const double t0 = p.t0, t1 = p.t1 > p.t0 ? p.t1 : p.t0 + 1;
    // Maps t0 to 96 and t1 to 940. Times outside land beyond the plot area, where the clip path
    // hides traces, grid lines and marks.
    auto x = [&](double t) { return kLeft + (t - t0) / (t1 - t0) * (kRight - kLeft); };
    std::string s;  // everything below the caption; the header follows once the height is known

    // Caption, wrapped to the picture's width.
    double y = 24;
    for (const std::string& line : WrapText(p.caption, kWidth - kLeft - 10, kCaptionSize)) {
        s += Text(kLeft, y, line, "font-size=\"15\" font-weight=\"bold\"");
        y += 19;
    }
    s += Text(kLeft, y, "primary values; time in ms after the recording's time zero", "fill=\"#555555\"");
    // With a caption of one line y is 43 here, which puts the top of the plot at 55.
    const double plotTop = y + 12;

    // Where each panel and lane sits.
    std::vector<double> panelTops, laneTops;
    y = plotTop;
    for (size_t k = 0; k < p.panels.size(); ++k) {
        // The stored top is that of the frame, below the header that holds the label. A panel
        // takes 16 + 84 + 6 = 106, so with plotTop at 55 the first two frames start at 71 and 177.
        panelTops.push_back(y + kPanelHeader);
        y += kPanelHeader + kPanelHeight + kPanelGap;
    }
    // Stays 0 without distances; it is read only when there are some.
    double distanceTop = 0;
    if (!p.distances.empty()) {
        distanceTop = y + kPanelHeader;
        y += kPanelHeader + kDistanceHeight + kPanelGap;
    }
    if (!p.lanes.empty()) y += 4;
    for (size_t k = 0; k < p.lanes.size(); ++k) {
        laneTops.push_back(y);
        y += kLaneHeight;
    }
    // Lanes have no gap after them, so only a plot ending in a panel has its last gap taken off.
    const double plotBottom = y - (p.lanes.empty() ? kPanelGap : 0);

    // Elements refer to this clip path by its id, so the name must be the same wherever it is
    // used.
    s += "<defs>\n<clipPath id=\"velkorn-plot-area\"><rect x=\"" + Num(kLeft) + "\" y=\"" + Num(plotTop) +
         "\" width=\"" + Num(kRight - kLeft) + "\" height=\"" + Num(plotBottom - plotTop) +
         "\"/></clipPath>\n";
    for (int c = 0; c < 4; ++c)
        s += "<marker id=\"velkorn-dot-" + std::to_string(c) +
             "\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\" markerUnits=\"userSpaceOnUse\">"
             "<circle cx=\"2\" cy=\"2\" r=\"1.5\" fill=\"" +
             kColours[c] + "\"/></marker>\n";
    s += "</defs>\n";

    // Segments recorded too sparsely for a wave line: shaded behind every panel.
    for (const PlotSegment& seg : p.segments) {
        // Segments are half-open, so an empty one has no last sample and end - 1 must not be used
        // for it.
        if (!seg.sparse || seg.end <= seg.begin) continue;
        const double a = x(p.timesMs[seg.begin]), b = x(p.timesMs[seg.end - 1]);
        s += "<rect class=\"sparse-segment\" data-rate-hz=\"" + std::to_string(seg.rate) + "\" x=\"" +
             Num(a) + "\" y=\"" + Num(plotTop) + "\" width=\"" + Num(std::max(b - a, 1.0)) + "\" height=\"" +
             Num(plotBottom - plotTop) + "\" fill=\"#fff4d6\"/>\n";
        s += Text((a + b) / 2, plotTop - 2, std::to_string(seg.rate) + " Hz",
                  "text-anchor=\"middle\" fill=\"#8a6d00\" font-size=\"10\"");
    }

    const double step = NiceStep(t1 - t0, 8);
    // The first multiple of the step at or after t0: from -60 to 240 ms the step is 50 and the
    // first tick is -50.
    const double firstTick = std::ceil(t0 / step) * step;
    for (size_t k = 0; k < p.panels.size(); ++k) {
        const PlotPanel& panel = p.panels[k];
        const double top = panelTops[k], bottom = top + kPanelHeight;
        double peak = 0;
        for (double v : panel.values) peak = std::max(peak, std::fabs(v));
        // A channel that is zero throughout gets a peak of 1, so the scale does not divide by zero
        // and the trace lies on the middle line.
        if (!(peak > 0)) peak = 1;
        // A tenth of headroom keeps the peak off the frame: a peak of 10 gives a range of 11 and
        // is drawn about 38 of the 42 units above the middle.
        const double range = peak * 1.1;
        const double mid = (top + bottom) / 2;
        auto yOf = [&](double v) { return mid - v / range * (kPanelHeight / 2); };
        // A value is read back as (data-zero-y - y) * data-per-px. The distance panel writes the
        // same attributes, so a change to their meaning has to be made in both places.
        s += "<g class=\"panel\" data-label=\"" + XmlEscape(panel.label) + "\" data-unit=\"" +
             XmlEscape(panel.unit) + "\" data-top=\"" + Num(top) + "\" data-bottom=\"" + Num(bottom) +
             "\" data-zero-y=\"" + Num(mid) + "\" data-per-px=\"" + Precise(range / (kPanelHeight / 2)) +
             "\">\n";
        s += PanelBackdrop(top, kPanelHeight, x, firstTick, step, t1);
        // The channel's name and unit, horizontal, above its panel.
        const std::string name = panel.label + " (" + panel.unit + (panel.primary ? "" : ", secondary") + ")";
        s += Text(kLeft, top - 4, name, "class=\"panel-label\" font-weight=\"bold\"");
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
             Num(mid) + "\" stroke=\"#bbbbbb\" stroke-width=\"0.6\"/>\n";
        // y axis: the panel's peak, zero and minus the peak, in the axis unit.
        for (double v : {peak, 0.0, -peak}) s += Text(kLeft - 4, yOf(v) + 4, Label(v), "text-anchor=\"end\"");
        // One line per sampling segment; a sparse one as its samples.
        const std::string colour = kColours[k % 4];
        for (size_t g = 0; g < p.segments.size(); ++g) {
            const PlotSegment& seg = p.segments[g];
            if (seg.end <= seg.begin) continue;
            // A line joins the last sample of the segment before it when that one is a line too.
            const bool joined =
                !seg.sparse && g > 0 && !p.segments[g - 1].sparse && p.segments[g - 1].end == seg.begin;
            // Repeating the previous segment's last sample closes the gap between two lines. The
            // test for g > 0 and for adjoining segments ensures that begin - 1 is a sample of that
            // segment.
            const size_t begin = joined ? seg.begin - 1 : seg.begin;
            s += "<polyline class=\"trace" + std::string(seg.sparse ? " sparse" : "") +
                 "\" clip-path=\"url(#velkorn-plot-area)\" fill=\"none\" ";
            if (seg.sparse) {
                // Start, mid and end markers together put a dot on every sample, while no line
                // suggests a wave between them.
                const std::string dot = "url(#velkorn-dot-" + std::to_string(k % 4) + ")";
                s += "stroke=\"none\" marker-start=\"" + dot + "\" marker-mid=\"" + dot + "\" marker-end=\"" +
                     dot + "\"";
            } else {
                s += "stroke=\"" + colour + "\" stroke-width=\"1.1\"";
            }
            s += " points=\"";
            // A channel with fewer values than the segment stops at its last value.
            for (size_t i = begin; i < seg.end && i < panel.values.size(); ++i) {
                if (i > begin) s += ' ';
                s += Num(x(p.timesMs[i])) + "," + Num(yOf(panel.values[i]));
            }
            s += "\"/>\n";
        }
        s += "</g>\n";
    }

    if (!p.distances.empty()) s += DistancePanel(p, distanceTop, x, firstTick, step, t1);

    // Status lanes: the state as steps (high when set), the name at the left.
    for (size_t k = 0; k < p.lanes.size(); ++k) {
        const StatusLane& lane = p.lanes[k];
        const double top = laneTops[k], high = top + 4, low = top + kLaneHeight - 3;
        s += "<g class=\"lane\" data-label=\"" + XmlEscape(lane.label) + "\" data-high-y=\"" + Num(high) +
             "\" data-low-y=\"" + Num(low) + "\">\n";
        s += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(top) + "\" width=\"" + Num(kRight - kLeft) +
             "\" height=\"" + Num(kLaneHeight) + "\" fill=\"" + (k % 2 ? "#f4f4f4" : "#fbfbfb") + "\"/>\n";
        s += "<polyline class=\"steps\" clip-path=\"url(#velkorn-plot-area)\" fill=\"none\" "
             "stroke=\"#444444\" "
             "stroke-width=\"1.2\" points=\"";
        // The shorter of the two lists counts, so every state drawn has a time.
        const size_t n = std::min(lane.states.size(), p.timesMs.size());
        for (size_t i = 0; i < n; ++i) {
            const double level = lane.states[i] ? high : low;
            if (i == 0) {
                s += Num(x(p.timesMs[0])) + "," + Num(level);
            } else if (lane.states[i] != lane.states[i - 1]) {
                // A change adds two points at one time, the old level and then the new, which
                // makes the edge vertical. States 0, 0, 1 give a low start, then low and high at
                // the third sample; unchanged samples add nothing.
                const double previous = lane.states[i - 1] ? high : low;
                s += " " + Num(x(p.timesMs[i])) + "," + Num(previous) + " " + Num(x(p.timesMs[i])) + "," +
                     Num(level);
            }
        }
        // Carries the last level on to the final sample, since points are otherwise added only at
        // changes.
        if (n > 0) s += " " + Num(x(p.timesMs[n - 1])) + "," + Num(lane.states[n - 1] ? high : low);
        s += "\"/>\n";
        // The name in the left margin, shortened to fit it (the whole name in its title).
        std::string shown = lane.label;
        // The room is 88; a longer name is wrapped to 80 so that the ellipsis still fits after its
        // first line.
        const double room = kLeft - 8;
        if (TextWidth(shown, 10) > room) {
            const std::vector<std::string> lines = WrapText(shown, room - 8, 10);
            shown = lines.front() + "…";
        }
        s += "<text x=\"" + Num(kLeft - 4) + "\" y=\"" + Num(top + 14) +
             "\" text-anchor=\"end\" font-size=\"10\"><title>" + XmlEscape(lane.label) + "</title>" +
             XmlEscape(shown) + "</text>\n";
        s += "</g>\n";
    }

    // Time axis under the last panel or lane.
    s += "<g class=\"time-labels\">\n";
    // Starts at the same tick with the same step as the grid, so the labels stand under its lines.
    for (double t = firstTick; t <= t1 + 1e-9; t += step)
        s += Text(x(t), plotBottom + 16, Label(t), "text-anchor=\"middle\"");
    s += "</g>\n";
    s += Text((kLeft + kRight) / 2, plotBottom + 32, "time (ms)", "text-anchor=\"middle\"");
    // Event marks across all panels and lanes.
    for (const PlotMark& m : p.marks) {
        // Marks come after the panels and lanes and so lie over them; the legend looks up the same
        // style, so colour and dash agree.
        const MarkStyle& style = StyleOf(m.cssClass);
        s += "<line class=\"mark " + m.cssClass + "\" data-time-ms=\"" + Num(m.timeMs) + "\" x1=\"" +
             Num(x(m.timeMs)) + "\" y1=\"" + Num(plotTop) + "\" x2=\"" + Num(x(m.timeMs)) + "\" y2=\"" +
             Num(plotBottom) + "\" stroke=\"" + style.colour + "\" stroke-width=\"1.4\"" + Dash(style) +
             " clip-path=\"url(#velkorn-plot-area)\"/>\n";
    }
    // Legend: each mark with its time, then the notes, wrapped to the width.
    double lx = kLeft, ly = plotBottom + 56;
    for (const PlotMark& m : p.marks) {
        const MarkStyle& style = StyleOf(m.cssClass);
        const std::string text = m.what + " " + FixedText(m.timeMs, 1) + " ms";
        // The 34 covers the 22 up to the text, for the sample line and its gap, and 12 before the
        // next entry.
        const double w = 34 + TextWidth(text, kFontSize);
        // An entry that does not fit starts a new row, unless it is already the first in its row;
        // one wider than the plot therefore leaves no empty row before it.
        if (lx + w > kRight && lx > kLeft) lx = kLeft, ly += 20;
        s += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly - 4) + "\" x2=\"" + Num(lx + 18) + "\" y2=\"" +
             Num(ly - 4) + "\" stroke=\"" + style.colour + "\" stroke-width=\"2\"" + Dash(style) + "/>\n";
        s += Text(lx + 22, ly, text);
        lx += w;
    }
    // Moves the notes below the last legend row; without marks they start where the legend would.
    if (!p.marks.empty()) ly += 22;
    for (const std::string& note : p.notes) {
        for (const std::string& line : WrapText(note, kWidth - kLeft - 10, kFontSize)) {
            s += Text(kLeft, ly, line, "class=\"note\" fill=\"#555555\"");
            ly += 16;
        }
        ly += 4;
    }
    const double height = ly + 8;
    std::string head;
    // The XML declaration may stand only at the very start of a document, so it is left out when
    // the picture is embedded in a page.
    if (standalone) head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The times and the edges of the plot let the page's script turn an x position back into a
    // time.
    head += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" id=\"velkorn-plot\" width=\"" +
            Num(kWidth) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
            Num(height) + "\" data-t0-ms=\"" + Num(t0) + "\" data-t1-ms=\"" + Num(t1) +
            "\" data-plot-left=\"" + Num(kLeft) + "\" data-plot-right=\"" + Num(kRight) +
            "\" data-plot-top=\"" + Num(plotTop) + "\" data-plot-bottom=\"" + Num(plotBottom) +
            "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n";
    // The white background has to precede the body, or it would cover it.
    head += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
            "\" fill=\"#ffffff\"/>\n";
    return head + s + "</svg>\n";
}
