/*
 * Turns measured phasors of chosen cycles into an HTML section of diagrams and a table.
 * PhasorCycles picks the cycles, BuildPhasorPicture collects the phasors for them, and
 * RenderPhasors writes the markup. The waveforms' phasors must have been measured for the same
 * cycles in the same order, because the two lists are matched by index. Within a picture, index 0
 * to 2 are the phases and 3 is the residual, for currents and voltages alike.
 */
#include "phasor_diagram.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "plot_layout.h"
#include "xml_text.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// The stored angles are in degrees, while std::polar takes radians.
Complex ToComplex(const PhasorValue& p) { return std::polar(p.rms, p.angleDeg * kPi / 180); }

// Brings an angle into the range above -180 up to and including 180. The remainder keeps the sign
// of its input, hence a correction on both sides: 270 gives -90, and -180 gives 180.
double Wrapped(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

PhasorValue FromComplex(Complex c) {
    PhasorValue p;
    p.rms = std::abs(c);
    // A phasor of no length has no direction, so its angle is set to 0.
    p.angleDeg = p.rms > 0 ? Wrapped(std::arg(c) * 180 / kPi) : 0;
    return p;
}

// Positive and negative sequence of three phase phasors (a = 1∠120°).
void Sequence(const PhasorValue* phases, PhasorValue& positive, PhasorValue& negative) {
    const Complex a = std::polar(1.0, 2 * kPi / 3);
    const Complex x = ToComplex(phases[0]), y = ToComplex(phases[1]), z = ToComplex(phases[2]);
    // For a balanced set of length 1 at 0, -120 and 120 degrees, the factors turn the three terms
    // onto 0 degrees and the positive sequence is 3 / 3 = 1. In the negative sequence the terms
    // lie at 0, 120 and 240 degrees and cancel to 0.
    positive = FromComplex((x + a * y + a * a * z) / 3.0);
    negative = FromComplex((x + a * a * y + a * z) / 3.0);
}

std::string Cell(const PhasorValue& p) {
    // The angle and degree signs are written as entities, so the text goes into the page as it is;
    // escaping it again would show the codes.
    return FixedText(p.rms, 3) + " &#8736; " + FixedText(p.angleDeg, 1) + "&#176;";
}

// Currents use these colours too, by the same index, so a phase has one colour in both kinds and
// only the dashes tell a current from a voltage.
const char* const kVoltageColours[] = {"#c9a100", "#2ca02c", "#d62728", "#555555"};

std::string Diagram(const PhasorSet& set, double voltageScale, double currentScale) {
    // The centre lies at 115 and the circle reaches 88 from it. Arrow labels sit 10 beyond the
    // tip, at most 98 out, which leaves them room within the 115 to the edge.
    const double size = 230, c = size / 2, r = 88;
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"phasors\" width=\"" +
                    FixedText(size, 0) + "\" height=\"" + FixedText(size + 30, 0) + "\" viewBox=\"0 0 " +
                    FixedText(size, 0) + " " + FixedText(size + 30, 0) +
                    "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"10\">\n";
    s += "<circle cx=\"" + FixedText(c, 1) + "\" cy=\"" + FixedText(c, 1) + "\" r=\"" + FixedText(r, 1) +
         "\" fill=\"none\" stroke=\"#cccccc\"/>\n";
    s += "<line x1=\"" + FixedText(c, 1) + "\" y1=\"" + FixedText(c, 1) + "\" x2=\"" +
         FixedText(c + r + 8, 1) + "\" y2=\"" + FixedText(c, 1) +
         "\" stroke=\"#999999\" stroke-dasharray=\"2,2\"/>\n";
    // The reference's label under its axis: the pre-fault Ua's own label lies on the axis.
    s += "<text x=\"" + FixedText(c + r + 8, 1) + "\" y=\"" + FixedText(c + 14, 1) +
         "\" text-anchor=\"end\" fill=\"#777777\">0&#176;</text>\n";
    static const char* const kVoltageNames[] = {"Ua", "Ub", "Uc", "3U0"};
    static const char* const kCurrentNames[] = {"Ia", "Ib", "Ic", "3I0"};
    auto arrow = [&](const PhasorValue& p, double scale, const char* colour, const char* name, bool dashed) {
        // Skips quantities without length, and keeps a scale of 0 out of the division below.
        if (!(scale > 0) || !(p.rms > 0)) return;
        // At a scale of 100 an RMS value of 50 gives an arrow of 44, half the radius. The limit of
        // 1 keeps a tip from leaving the circle.
        const double length = std::min(1.0, p.rms / scale) * r;
        const double a = p.angleDeg * kPi / 180;
        // The y axis of an SVG points down, so the sine is subtracted to make positive angles turn
        // anticlockwise, with 90 degrees at the top.
        const double x = c + length * std::cos(a), y = c - length * std::sin(a);
        // The dashed variant closes the stroke-width value itself and opens a stroke-dasharray
        // attribute. The quote in the literal that follows then closes whichever attribute is
        // open, so the quotes must be changed together.
        s += "<line x1=\"" + FixedText(c, 1) + "\" y1=\"" + FixedText(c, 1) + "\" x2=\"" + FixedText(x, 1) +
             "\" y2=\"" + FixedText(y, 1) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
             (dashed ? "1.6\" stroke-dasharray=\"4,2" : "2.2") + "\"/>\n";
        s += "<circle cx=\"" + FixedText(x, 1) + "\" cy=\"" + FixedText(y, 1) + "\" r=\"2.2\" fill=\"" +
             colour + "\"/>\n";
        // The added 3 lowers the text's baseline so that the label is roughly centred on its
        // point.
        const double lx = c + (length + 10) * std::cos(a), ly = c - (length + 10) * std::sin(a) + 3;
        s += "<text x=\"" + FixedText(lx, 1) + "\" y=\"" + FixedText(ly, 1) +
             "\" text-anchor=\"middle\" fill=\"" + colour + "\">" + name + "</text>\n";
    };
    for (int q = 0; q < 4; ++q)
        arrow(set.voltages[q], voltageScale, kVoltageColours[q], kVoltageNames[q], false);
    for (int q = 0; q < 4; ++q)
        arrow(set.currents[q], currentScale, kVoltageColours[q], kCurrentNames[q], true);
    // The caption lies in the 30 units added below the square drawing, at 248 of 260.
    s += "<text x=\"" + FixedText(c, 1) + "\" y=\"" + FixedText(size + 18, 1) + "\" text-anchor=\"middle\">" +
         XmlEscape(std::string(set.cycle.when) + ", from " + FixedText(set.cycle.startMs, 1) + " ms") +
         "</text>\n";
    return s + "</svg>\n";
}

}  // namespace

std::vector<PhasorCycle> PhasorCycles(const AnalysisResult& r, const AnalysisFindings& findings) {
    // Without a brief, or with one of these two fault type codes, there are no cycles to show and
    // the list is empty.
    if (!r.haveBrief || r.summary.FaultTypeCode == 0 || r.summary.FaultTypeCode == 2048) return {};
    // Falls back to 50 Hz, a cycle of 20 ms, when no line frequency was found; this also avoids
    // dividing by zero.
    const double cycle = 1000.0 / (findings.lineFrequencyHz > 0 ? findings.lineFrequencyHz : 50.0);
    // The end of the fault is moved back to the last event if that comes later, so the final cycle
    // lies behind whatever the findings list.
    double last = r.brief.RET + r.brief.Duration;
    for (const FindingEvent& e : findings.events) last = std::max(last, e.data.TimeMs);
    // With RET 100, Duration 80, no later event and a 20 ms cycle, the starts are 70, 120 and 220
    // ms. The first cycle thus ends half a cycle before RET. BuildPhasorPicture takes its angle
    // reference from the first entry, so the pre-fault cycle must stay first.
    return {{"before the fault", r.brief.RET - 1.5 * cycle},
            {"in the fault", r.brief.RET + cycle},
            {"after the fault", last + 2 * cycle}};
}

// Works in two passes. The first collects the phasors in base units and finds the peaks, and the
// second turns them to the reference and scales them. They cannot be merged, since the display
// units depend on the peaks over all cycles.
PhasorPicture BuildPhasorPicture(const Waveform& w, const UnitChannels& unit,
                                 const std::vector<PhasorCycle>& cycles) {
    PhasorPicture picture;
    // Channel numbers count from 1, so number 1 is analog[0]. A list that is too short, a number
    // below 1 or one past the last channel gives null, which the callers treat as not recorded.
    auto channel = [&](const std::vector<int>& numbers, size_t k) -> const AnalogWaveform* {
        if (k >= numbers.size() || numbers[k] < 1 || static_cast<size_t>(numbers[k]) > w.analog.size())
            return nullptr;
        return &w.analog[static_cast<size_t>(numbers[k] - 1)];
    };
    // Each quantity as a complex phasor referred to 0 ms, in base units.
    struct Raw {
        Complex currents[4], voltages[4];
        bool known = true;
    };
    std::vector<Raw> raws(cycles.size());
    // Peaks are shared by the cycles, so a quantity has the same display unit in each table
    // column.
    double currentPeak = 0, voltagePeak = 0;
    for (size_t k = 0; k < cycles.size(); ++k) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<int>& numbers = kind ? unit.voltageChannels : unit.currentChannels;
            Complex* out = kind ? raws[k].voltages : raws[k].currents;
            for (size_t q = 0; q < 3; ++q) {
                const AnalogWaveform* c = channel(numbers, q);
                if (!c || k >= c->phasors.size() || !c->phasors[k].known) {
                    // One missing phase, current or voltage, marks the whole cycle as not
                    // recorded. The loop still goes on, and the missing phasor stays at zero.
                    raws[k].known = false;
                    continue;
                }
                // Channels may be recorded in different units; bringing them to the base unit
                // first makes the sum and the peaks below meaningful.
                const double toBase = UnitFactor(c->unit);
                out[q] = std::polar(c->phasors[k].rms * toBase, c->phasors[k].angleDeg * kPi / 180);
            }
            // A recorded residual channel is preferred. Its absence does not make the cycle
            // unknown, because the sum of the three phases replaces it.
            const AnalogWaveform* residual = channel(numbers, 3);
            if (residual && k < residual->phasors.size() && residual->phasors[k].known) {
                const double toBase = UnitFactor(residual->unit);
                out[3] =
                    std::polar(residual->phasors[k].rms * toBase, residual->phasors[k].angleDeg * kPi / 180);
            } else {
                out[3] = out[0] + out[1] + out[2];
            }
            for (int q = 0; q < 4; ++q)
                (kind ? voltagePeak : currentPeak) =
                    std::max(kind ? voltagePeak : currentPeak, std::abs(out[q]));
        }
    }
    // The reference: the pre-fault Ua.
    Complex reference(1, 0);
    // Dividing Ua by its own length leaves a pure direction, so the later division turns the
    // phasors without changing their size: with Ua at 30 degrees, a current at -15 ends at -45. If
    // the first cycle is incomplete or its Ua is zero, the reference stays 1 and the angles are
    // left as measured.
    if (!raws.empty() && raws[0].known && std::abs(raws[0].voltages[0]) > 0) {
        picture.referred = true;
        reference = raws[0].voltages[0] / std::abs(raws[0].voltages[0]);
    }
    const DisplayUnit currentUnit = DisplayUnitFor("A", currentPeak),
                      voltageUnit = DisplayUnitFor("V", voltagePeak);
    picture.currentUnit = currentUnit.unit;
    picture.voltageUnit = voltageUnit.unit;
    for (size_t k = 0; k < cycles.size(); ++k) {
        PhasorSet set;
        set.cycle = cycles[k];
        // An unknown cycle is kept in the list, so the sets still match the given cycles one for
        // one.
        set.known = raws[k].known;
        for (int q = 0; q < 4; ++q) {
            set.currents[q] = FromComplex(raws[k].currents[q] / reference * currentUnit.factor);
            set.voltages[q] = FromComplex(raws[k].voltages[q] / reference * voltageUnit.factor);
        }
        // Computed from the phasors already turned and scaled, so the sequence values share their
        // reference and display unit.
        Sequence(set.currents, set.i1, set.i2);
        Sequence(set.voltages, set.u1, set.u2);
        picture.sets.push_back(set);
    }
    return picture;
}

// Writes the explanation, the diagrams and the table in that order. The first sentence depends on
// whether BuildPhasorPicture found a pre-fault Ua to refer to.
std::string RenderPhasors(const PhasorPicture& picture) {
    const std::vector<PhasorSet>& sets = picture.sets;
    std::string h = "<p class=\"reference\">";
    h += picture.referred
             ? "Angles in degrees referred to the pre-fault Ua (the phase A voltage of the cycle "
               "before the fault, at 0&#176;); RMS values of the fundamental. "
             : "No pre-fault Ua was recorded: the angles are in degrees referred to 0 ms of the "
               "time axis, not to a voltage; RMS values of the fundamental. ";
    h +=
        "3I0 and 3U0 are the residual current and voltage (three times the zero-sequence component); I1, I2, "
        "U1, U2 the positive- and negative-sequence components. Each cycle starts at the time given.</p>\n";
    // One scale per kind, taken over the sets together, lets arrow lengths be compared from one
    // cycle to the next. A separate scale in each diagram would hide a voltage drop during the
    // fault.
    double voltageScale = 0, currentScale = 0;
    for (const PhasorSet& set : sets)
        for (int q = 0; q < 4; ++q) {
            voltageScale = std::max(voltageScale, set.voltages[q].rms);
            currentScale = std::max(currentScale, set.currents[q].rms);
        }
    h += "<div class=\"phasor-diagrams\">\n";
    // A cycle that is not known gets no diagram but keeps its table column, where its cells read
    // "not recorded".
    for (const PhasorSet& set : sets)
        if (set.known) h += Diagram(set, voltageScale, currentScale);
    h += "</div>\n<p class=\"legend\">Voltages solid, currents dashed; each kind drawn to its own scale "
         "(the largest of the three cycles at the circle).</p>\n";
    h += "<table class=\"rms\">\n<tr><th>quantity</th>";
    for (const PhasorSet& set : sets)
        h += std::string("<th>") + set.cycle.when + ", from " + FixedText(set.cycle.startMs, 1) + " ms</th>";
    h += "</tr>\n";
    // A row finds its value either by index or, when the index is -1, through a pointer to a
    // member of PhasorSet. The unit is held by reference, so the picture must outlive the rows.
    struct Row {
        const char* name;
        const std::string& unit;
        PhasorValue PhasorSet::*member;
        int index;  // into currents (0..3) or voltages (4..7), -1 for a member
    };
    const std::string& a = picture.currentUnit;
    const std::string& v = picture.voltageUnit;
    const Row rows[] = {{"Ia", a, nullptr, 0},  {"Ib", a, nullptr, 1},         {"Ic", a, nullptr, 2},
                        {"3I0", a, nullptr, 3}, {"I1", a, &PhasorSet::i1, -1}, {"I2", a, &PhasorSet::i2, -1},
                        {"Ua", v, nullptr, 4},  {"Ub", v, nullptr, 5},         {"Uc", v, nullptr, 6},
                        {"3U0", v, nullptr, 7}, {"U1", v, &PhasorSet::u1, -1}, {"U2", v, &PhasorSet::u2, -1}};
    for (const Row& row : rows) {
        h += std::string("<tr><td data-quantity=\"") + row.name + "\">" + row.name + " (" + row.unit +
             ")</td>";
        for (const PhasorSet& set : sets) {
            if (!set.known) {
                h += "<td>not recorded</td>";
                continue;
            }
            // Index 5, for example, is not below 4 and so reads voltages[1], which is Ub.
            const PhasorValue& p = row.index < 0   ? set.*(row.member)
                                   : row.index < 4 ? set.currents[row.index]
                                                   : set.voltages[row.index - 4];
            h += "<td class=\"n\">" + Cell(p) + "</td>";
        }
        h += "</tr>\n";
    }
    return h + "</table>\n";
}
