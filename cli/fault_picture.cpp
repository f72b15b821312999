#include "fault_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "record_names.h"
#include "text_encoding.h"

namespace {

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

bool IsFault(int32_t code) { return code != 0 && code != 2048; }

}  // namespace

const UnitChannels* FaultedUnit(const AnalysisResult& r, const std::vector<UnitChannels>& units) {
    const std::string name(r.summary.UnitName, strnlen(r.summary.UnitName, sizeof r.summary.UnitName));
    const std::string bay(r.brief.Bay, strnlen(r.brief.Bay, sizeof r.brief.Bay));
    for (const UnitChannels& u : units)
        if (!name.empty() && u.name == name) return &u;
    for (const UnitChannels& u : units)
        if (!bay.empty() && u.name == bay) return &u;
    return nullptr;
}

bool BuildFaultPicture(const AnalysisResult& r, const AnalysisFindings& findings, const Waveform& w,
                       const std::vector<UnitChannels>& units, FaultPicture& picture, std::string& error) {
    const UnitChannels* unit = FaultedUnit(r, units);
    if (!unit && !units.empty()) {
        unit = &units.front();
        picture.notes.push_back(
            "no faulted unit was found: the first unit of the recorder configuration is shown");
    }
    if (!unit) {
        error = "the recorder configuration names no unit whose channels could be drawn";
        return false;
    }

    // Window: one cycle before the fault start to three cycles after its end.
    const double cycle = 1000.0 / w.lineFrequency;
    const double first = w.timesMs.front(), last = w.timesMs.back();
    const bool fault = IsFault(r.summary.FaultTypeCode) && r.haveBrief;
    const double start = r.brief.RET, end = r.brief.RET + r.brief.Duration;
    if (fault) {
        picture.t0 = std::max(first, start - cycle);
        picture.t1 = std::min(last, end + 3 * cycle);
        if (!(picture.t1 > picture.t0)) picture.t0 = first, picture.t1 = last;
    } else {
        picture.t0 = first;
        picture.t1 = last;
        picture.notes.push_back("no fault was classified: the whole recording is shown");
    }

    // Caption: station, unit, fault type, distance.
    // The station as the library read it (names in another encoding than GBK converted).
    const std::string station =
        r.haveBrief ? GbkFieldToUtf8(r.brief.SubStation, sizeof r.brief.SubStation) : DisplayText(w.station);
    std::string caption = station + " · " + GbkToUtf8(unit->name) + " · ";
    caption += FaultTypeName(r.summary.FaultTypeCode);
    if (IsFault(r.summary.FaultTypeCode)) {
        caption += " · " + Fixed(r.summary.Distance, 3) + " km (method " + LocationMethodName(r.flags);
        const std::string range = GbkFieldToUtf8(r.brief.Range, sizeof r.brief.Range);
        if (range == "InSide") caption += ", inside the line";
        if (range == "OutSide") caption += ", outside the line";
        caption += ")";
    }
    picture.caption = caption;

    // One panel per channel: the bus voltages, then the line currents.
    auto addPanels = [&](const std::vector<int>& channels, bool voltage) {
        for (const int number : channels) {
            if (number < 1 || static_cast<size_t>(number) > w.analog.size()) continue;
            const AnalogWaveform& c = w.analog[static_cast<size_t>(number - 1)];
            const double toPrimary = UnitFactor(c.unit);  // the values' unit → base unit (V or A)
            const bool primary = c.primary;
            PlotPanel panel;
            panel.label = DisplayText(c.name);
            panel.primary = primary;
            double peak = 0;
            const size_t n = std::min(c.values.size(), w.timesMs.size());
            for (size_t i = 0; i < n; ++i) {
                const double t = w.timesMs[i];
                if (t < picture.t0 || t > picture.t1) continue;
                const double v = c.values[i] * toPrimary;
                panel.timesMs.push_back(t);
                panel.values.push_back(v);
                peak = std::max(peak, std::fabs(v));
            }
            double scale = 1;
            if (voltage) {
                panel.unit = primary ? "kV" : "V";
                scale = primary ? 0.001 : 1;
            } else {
                panel.unit = primary && peak >= 1000 ? "kA" : "A";
                scale = panel.unit == "kA" ? 0.001 : 1;
            }
            for (double& v : panel.values) v *= scale;
            if (!panel.values.empty()) picture.panels.push_back(std::move(panel));
        }
    };
    addPanels(unit->voltageChannels, true);
    addPanels(unit->currentChannels, false);
    if (picture.panels.empty()) {
        error = "no samples of the unit's channels lie in the window";
        return false;
    }

    // Marks: the record's fault start and end, then the report's events.
    std::string outside;
    auto mark = [&](const std::string& what, const std::string& cls, double t) {
        if (t < picture.t0 || t > picture.t1) {
            outside += (outside.empty() ? "" : ", ") + what + " " + Fixed(t, 1) + " ms";
            return;
        }
        picture.marks.push_back({what, cls, t});
    };
    if (fault) {
        mark("fault start", "fault-start", start);
        mark("fault end", "fault-end", end);
    }
    bool firstStart = true, firstEnd = true;
    for (const FindingEvent& e : findings.events) {
        if (e.what == "fault start" && firstStart) {
            firstStart = false;
            if (fault) continue;
        }
        if (e.what == "fault end" && firstEnd) {
            firstEnd = false;
            if (fault) continue;
        }
        std::string cls = "repeated";
        if (e.what.rfind("protection trip", 0) == 0)
            cls = "trip";
        else if (e.data.Kind == VELKORN_EVENT_BREAKER_OPERATION ||
                 e.data.Kind == VELKORN_EVENT_CURRENT_INTERRUPTED)
            cls = "breaker";
        else if (e.what == "reclosure")
            cls = "reclosure";
        mark(e.what, cls, e.timeMs);
    }
    if (!outside.empty()) picture.notes.push_back("outside the window: " + outside);
    return true;
}
