#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kWidth = 960;
constexpr double kLeft = 96;
constexpr double kRight = 940;
constexpr double kTop = 58;
constexpr double kPanelHeight = 96;
constexpr double kPanelGap = 12;

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string Label(double v) {
    char text[32];
    if (v == 0) return "0";
    const double a = std::fabs(v);
    std::snprintf(text, sizeof text, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : "%.2f", v);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` intervals over span.
double NiceStep(double span, int count) {
    if (!(span > 0)) return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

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
    return kMarkStyles[5];
}

}  // namespace

std::string RenderSvg(const FaultPicture& p, bool standalone) {
    const double t0 = p.t0, t1 = p.t1 > p.t0 ? p.t1 : p.t0 + 1;
    auto x = [&](double t) { return kLeft + (t - t0) / (t1 - t0) * (kRight - kLeft); };
    const double panelsBottom = kTop + p.panels.size() * (kPanelHeight + kPanelGap) - kPanelGap;
    const double legendTop = panelsBottom + 44;
    std::string s;  // everything below the caption; the header follows once the height is known
    const double step = NiceStep(t1 - t0, 8);
    const double firstTick = std::ceil(t0 / step) * step;
    static const char* const kColours[] = {"#1f77b4", "#2ca02c", "#d62728", "#7f7f7f"};
    for (size_t k = 0; k < p.panels.size(); ++k) {
        const PlotPanel& panel = p.panels[k];
        const double top = kTop + k * (kPanelHeight + kPanelGap);
        const double bottom = top + kPanelHeight;
        double peak = 0;
        for (double v : panel.values) peak = std::max(peak, std::fabs(v));
        if (!(peak > 0)) peak = 1;
        const double range = peak * 1.1;
        auto y = [&](double v) { return (top + bottom) / 2 - v / range * (kPanelHeight / 2); };
        s += "<g class=\"panel\" data-label=\"" + XmlEscape(panel.label) + "\">\n";
        s += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(top) + "\" width=\"" + Num(kRight - kLeft) +
             "\" height=\"" + Num(kPanelHeight) +
             "\" fill=\"#fafafa\" stroke=\"#999999\" stroke-width=\"0.8\"/>\n";
        for (double t = firstTick; t <= t1 + 1e-9; t += step)
            s += "<line x1=\"" + Num(x(t)) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x(t)) + "\" y2=\"" +
                 Num(bottom) + "\" stroke=\"#e4e4e4\" stroke-width=\"0.6\"/>\n";
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y(0)) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
             Num(y(0)) + "\" stroke=\"#bbbbbb\" stroke-width=\"0.6\"/>\n";
        // y axis: the panel's peak, zero and minus the peak, in the axis unit.
        for (double v : {peak, 0.0, -peak})
            s += "<text x=\"" + Num(kLeft - 4) + "\" y=\"" + Num(y(v) + 4) + "\" text-anchor=\"end\">" +
                 Label(v) + "</text>\n";
        const std::string axis = panel.label + " (" + panel.unit + (panel.primary ? "" : ", secondary") + ")";
        s += "<text x=\"14\" y=\"" + Num((top + bottom) / 2) + "\" transform=\"rotate(-90 14 " +
             Num((top + bottom) / 2) + ")\" text-anchor=\"middle\" font-weight=\"bold\">" + XmlEscape(axis) +
             "</text>\n";
        s += "<polyline fill=\"none\" stroke=\"" + std::string(kColours[k % 4]) +
             "\" stroke-width=\"1.1\" points=\"";
        for (size_t i = 0; i < panel.values.size(); ++i) {
            if (i) s += ' ';
            s += Num(x(panel.timesMs[i])) + "," + Num(y(panel.values[i]));
        }
        s += "\"/>\n</g>\n";
    }
    // Time axis under the last panel.
    for (double t = firstTick; t <= t1 + 1e-9; t += step)
        s += "<text x=\"" + Num(x(t)) + "\" y=\"" + Num(panelsBottom + 16) + "\" text-anchor=\"middle\">" +
             Label(t) + "</text>\n";
    s += "<text x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(panelsBottom + 32) +
         "\" text-anchor=\"middle\">time (ms)</text>\n";
    // Event marks across all panels.
    for (const PlotMark& m : p.marks) {
        const MarkStyle& style = StyleOf(m.cssClass);
        s += "<line class=\"mark " + m.cssClass + "\" data-time-ms=\"" + Num(m.timeMs) + "\" x1=\"" +
             Num(x(m.timeMs)) + "\" y1=\"" + Num(kTop - 6) + "\" x2=\"" + Num(x(m.timeMs)) + "\" y2=\"" +
             Num(panelsBottom) + "\" stroke=\"" + style.colour + "\" stroke-width=\"1.4\"" +
             (*style.dash ? std::string(" stroke-dasharray=\"") + style.dash + "\"" : std::string()) + "/>\n";
    }
    // Legend: each mark with its time, then the notes.
    double lx = kLeft, ly = legendTop;
    for (const PlotMark& m : p.marks) {
        const MarkStyle& style = StyleOf(m.cssClass);
        char time[32];
        std::snprintf(time, sizeof time, "%.1f", m.timeMs);
        const std::string text = m.what + " " + time + " ms";
        const double w = 28 + 6.2 * text.size();
        if (lx + w > kRight) lx = kLeft, ly += 22;
        s += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly - 4) + "\" x2=\"" + Num(lx + 18) + "\" y2=\"" +
             Num(ly - 4) + "\" stroke=\"" + style.colour + "\" stroke-width=\"2\"" +
             (*style.dash ? std::string(" stroke-dasharray=\"") + style.dash + "\"" : std::string()) + "/>\n";
        s += "<text x=\"" + Num(lx + 22) + "\" y=\"" + Num(ly) + "\">" + XmlEscape(text) + "</text>\n";
        lx += w;
    }
    if (!p.marks.empty()) ly += 22;
    for (const std::string& note : p.notes) {
        s += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(ly) + "\" fill=\"#555555\">" + XmlEscape(note) +
             "</text>\n";
        ly += 22;
    }
    const double height = ly + 8;
    std::string head;
    if (standalone) head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    head += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
            "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
            "\" data-t0-ms=\"" + Num(t0) + "\" data-t1-ms=\"" + Num(t1) + "\" data-plot-left=\"" +
            Num(kLeft) + "\" data-plot-right=\"" + Num(kRight) +
            "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n";
    head += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
            "\" fill=\"#ffffff\"/>\n";
    head += "<text x=\"" + Num(kLeft) + "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">" +
            XmlEscape(p.caption) + "</text>\n";
    head +=
        "<text x=\"" + Num(kLeft) +
        "\" y=\"42\" fill=\"#555555\">primary values; time in ms after the recording's time zero</text>\n";
    return head + s + "</svg>\n";
}
