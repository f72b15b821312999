/*
 * Gathers what a drawing of a recording needs: caption, time window, sampling segments, analog
 * panels, status lanes, event marks and distance curves. BuildFaultPicture settles the unit first
 * and the window second, because samples, segments, marks and curves are all cut to that window.
 * It fills the caller's picture step by step and returns an exit code, so after a failure the
 * error text is set and the picture may be partly filled. Substitutions and omissions that the
 * viewer should know of go into the picture's notes.
 */
#include "fault_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "command_line.h"
#include "fault_facts.h"
#include "plot_layout.h"
#include "record_names.h"
#include "text_encoding.h"

namespace {

bool IsFault(int32_t code) { return code != 0 && code != 2048; }

// Other text passes through unchanged, the empty one included; the caption then adds no range.
std::string RangeInWords(const std::string& range) {
    if (range == "InSide") return "inside the line";
    if (range == "OutSide") return "outside the line";
    return range;
}

// Interrupted current and breaker operation share one class, and a kind not listed here falls to
// "repeated". The names for fault start and end are also written out in BuildFaultPicture for the
// record's own marks and must stay equal to those.
std::string MarkClass(const VelkornEvent& e) {
    switch (e.Kind) {
        case VELKORN_EVENT_FAULT_START:
            return "fault-start";
        case VELKORN_EVENT_FAULT_END:
            return "fault-end";
        case VELKORN_EVENT_PROTECTION_TRIP:
            return "trip";
        case VELKORN_EVENT_CURRENT_INTERRUPTED:
        case VELKORN_EVENT_BREAKER_OPERATION:
            return "breaker";
        case VELKORN_EVENT_RECLOSURE:
            return "reclosure";
        default:
            return "repeated";
    }
}

// The base unit of a channel's values: "V" or "A" for voltages and currents given in any
// multiple of them, else the unit as written.
std::string BaseUnit(const AnalogWaveform& c) {
    const std::string& u = c.unit;
    // At most one prefix letter is accepted: "kV" gives "V" and "mA" gives "A", while a
    // three-letter unit such as "MVA" stays as written.
    if (!u.empty() && (u.back() == 'V' || u.back() == 'v') && u.size() <= 2) return "V";
    if (!u.empty() && (u.back() == 'A' || u.back() == 'a') && u.size() <= 2) return "A";
    return u;
}

// Only ASCII letters change. The bytes of longer UTF-8 characters lie outside that range, so such
// names stay whole.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The index of the analog (analog true) or status channel the user named, by its name as
// written (any letter case), else by its number as written; -1 when none.
int FindChannel(const Waveform& w, const std::string& wanted, bool& analog) {
    // Names go before numbers: a channel named "3" is found ahead of the analog channel numbered
    // 3. When an analog and a status channel share a name, the analog one is taken.
    const std::string key = Lower(wanted);
    for (size_t i = 0; i < w.analog.size(); ++i)
        if (Lower(DisplayText(w.analog[i].name)) == key) return analog = true, static_cast<int>(i);
    for (size_t i = 0; i < w.status.size(); ++i)
        if (Lower(DisplayText(w.status[i].name)) == key) return analog = false, static_cast<int>(i);
    int number = 0;
    for (const char c : wanted) {
        // The limit is tested before the multiplication, so the number reaches at most 100000 * 10
        // + 9 and cannot overflow an int.
        if (c < '0' || c > '9' || number > 100000) return -1;
        number = number * 10 + (c - '0');
    }
    // Empty text would leave the number at 0; the test keeps it from matching a channel numbered
    // 0.
    for (size_t i = 0; i < w.analog.size(); ++i)
        if (!wanted.empty() && w.analog[i].number == number) return analog = true, static_cast<int>(i);
    return -1;
}

// One of the unit's three phase voltages (not the residual one, which is near zero before a
// fault).
bool IsPhaseVoltageOf(const UnitChannels& unit, int number) {
    // The first three entries count as the phases. A shorter list is searched only as far as it
    // goes.
    const size_t phases = std::min<size_t>(3, unit.voltageChannels.size());
    return std::find(unit.voltageChannels.begin(), unit.voltageChannels.begin() + phases, number) !=
           unit.voltageChannels.begin() + phases;
}

}  // namespace

// Holds the lanes to kMaxStatusLanes. Channels that gave an event are taken first, in the order of
// the events, and the remaining places go to the other changing channels in the order given.
std::vector<int> LanesToDraw(const std::vector<int>& changing, const AnalysisFindings& findings,
                             int analogCount) {
    if (changing.size() <= kMaxStatusLanes) return changing;
    const auto holds = [](const std::vector<int>& v, int x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    };
    std::vector<int> chosen;
    for (const FindingEvent& e : findings.events) {
        // Event channels count the analog channels first and the status channels after them: with
        // 12 analog channels, event channel 15 is status index 3. An analog event gives a negative
        // index, which is not among the changing ones and drops out.
        const int s = e.data.Channel - analogCount;
        if (chosen.size() < kMaxStatusLanes && holds(changing, s) && !holds(chosen, s)) chosen.push_back(s);
    }
    for (const int s : changing)
        if (chosen.size() < kMaxStatusLanes && !holds(chosen, s)) chosen.push_back(s);
    // Back to the order of the recording, so that the choice by events does not shuffle the lanes.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// The summary's unit name is tried on every unit before the brief record's bay is used at all. The
// pointer returned points into units, so that vector must outlive it unchanged. Null when neither
// name matches.
const UnitChannels* FaultedUnit(const AnalysisResult& r, const std::vector<UnitChannels>& units) {
    const std::string name(r.summary.UnitName, strnlen(r.summary.UnitName, sizeof r.summary.UnitName));
    const std::string bay(r.brief.Bay, strnlen(r.brief.Bay, sizeof r.brief.Bay));
    for (const UnitChannels& u : units)
        if (!name.empty() && u.name == name) return &u;
    for (const UnitChannels& u : units)
        if (!bay.empty() && u.name == bay) return &u;
    return nullptr;
}

// Returns false, with t0 and t1 untouched, when there is no classified fault or no brief record;
// the caller must then set the window itself.
bool FaultSequenceWindow(const AnalysisResult& r, const AnalysisFindings& findings, double cycleMs,
                         double first, double last, double& t0, double& t1) {
    if (!IsFault(r.summary.FaultTypeCode) || !r.haveBrief) return false;
    double start = r.brief.RET, end = r.brief.RET + r.brief.Duration;
    // Events before or after the fault widen the window, so a late one is not cut off. With 20 ms
    // cycles, a fault from 100 to 160 ms gives 60 to 220 ms; an event at 900 ms moves the end to
    // 960 ms, if the recording lasts that long.
    for (const FindingEvent& e : findings.events) {
        start = std::min(start, e.data.TimeMs);
        end = std::max(end, e.data.TimeMs);
    }
    t0 = std::max(first, start - 2 * cycleMs);
    t1 = std::min(last, end + 3 * cycleMs);
    // When clipping to the recording leaves nothing, the whole recording is used. The result is
    // still true, since a fault was classified.
    if (!(t1 > t0)) t0 = first, t1 = last;
    return true;
}

// Joins the location curves into one trace for each method, so the curves of several faults by one
// method follow each other in a single line. Only samples from t0 to t1 are kept.
std::vector<DistanceTrace> DistanceTraces(const AnalysisFindings& findings, const Waveform& w, double t0,
                                          double t1) {
    std::vector<DistanceTrace> traces;
    const size_t samples = w.timesMs.size();
    for (const AnalysisFindings::LocationCurve& c : findings.locationCurves) {
        auto trace = std::find_if(traces.begin(), traces.end(),
                                  [&](const DistanceTrace& t) { return t.method == c.method; });
        if (trace == traces.end()) {
            traces.push_back({c.method, {}, {}, {}});
            // The push_back may move the vector's storage, which makes the old iterator invalid;
            // it is taken anew.
            trace = traces.end() - 1;
        }
        const size_t n = c.km.size();
        if (c.firstSample < 0 || n == 0 || static_cast<size_t>(c.firstSample) >= samples) continue;
        const size_t first = static_cast<size_t>(c.firstSample);
        // A curve may run past the last sample of the recording, where there is no time for its
        // values.
        const size_t count = std::min(n, samples - first);
        // A gap from the fault before.
        if (!trace->km.empty()) {
            trace->timesMs.push_back(w.timesMs[first]);
            // NaN stands for no value between two curves. It gets a time of its own, as timesMs
            // and km must stay equally long.
            trace->km.push_back(std::nan(""));
        }
        for (size_t k = 0; k < count; ++k) {
            const double t = w.timesMs[first + k];
            if (t < t0 || t > t1) continue;
            trace->timesMs.push_back(t);
            trace->km.push_back(c.km[k]);
        }
        // The averaging window counts from the curve's first sample and its end is exclusive:
        // begin 10 and end 30 cover samples 10 to 29. Negative bounds become 0 before the cast,
        // which would otherwise turn them into huge unsigned values.
        const size_t b = static_cast<size_t>(std::max(c.windowBegin, 0));
        const size_t e = std::min(static_cast<size_t>(std::max(c.windowEnd, 0)), count);
        if (e > b)
            trace->averaged.push_back(
                {c.fault, w.timesMs[first + b], w.timesMs[first + e - 1], c.distanceKm});
    }
    // A method with no sample in the window is dropped whole, together with its averaged spans.
    traces.erase(
        std::remove_if(traces.begin(), traces.end(), [](const DistanceTrace& t) { return t.km.empty(); }),
        traces.end());
    std::sort(traces.begin(), traces.end(),
              [](const DistanceTrace& a, const DistanceTrace& b) { return a.method < b.method; });
    return traces;
}

// kExitUsage answers a request that the recording cannot meet, such as an unknown channel or a
// window without samples. kExitFailed means that the recording or its configuration gives nothing
// to draw.
int BuildFaultPicture(const AnalysisResult& r, const AnalysisFindings& findings, const Waveform& w,
                      const std::vector<UnitChannels>& units, const PictureOptions& options,
                      FaultPicture& picture, std::string& error) {
    const UnitChannels* unit = FaultedUnit(r, units);
    // The first unit steps in only when no channels were asked for. With channels named, unit may
    // stay null, and the code below has to allow for that.
    if (!unit && !units.empty() && options.channels.empty()) {
        unit = &units.front();
        picture.notes.push_back(
            "no faulted unit was found: the first unit of the recorder configuration is shown");
    }
    if (!unit && options.channels.empty()) {
        error = "the recorder configuration names no unit whose channels could be drawn";
        return kExitFailed;
    }
    // Must come before front and back are called, which need at least one sample.
    if (w.timesMs.empty()) {
        error = "the recording holds no samples";
        return kExitFailed;
    }

    // Window: the fault sequence, the whole recording, or as asked.
    const double cycle = 1000.0 / w.lineFrequency;
    const double first = w.timesMs.front(), last = w.timesMs.back();
    const bool fault = FaultSequenceWindow(r, findings, cycle, first, last, picture.t0, picture.t1);
    // Later choices override earlier ones: the fault sequence, then the whole recording, then the
    // limits asked for.
    if (!fault) picture.t0 = first, picture.t1 = last;
    if (options.whole) picture.t0 = first, picture.t1 = last;
    // With a default window of 60 to 220 ms and only an end of 40 ms given, 60 is not below 40, so
    // the window starts at the first sample instead. Reading toMs without a test is valid in the
    // first expression, because that branch is reached only when fromMs is absent, and then toMs
    // is present.
    if (options.fromMs || options.toMs) {
        // One end given: the other is the default window's, or the recording's where that
        // would leave nothing.
        const double from = options.fromMs               ? *options.fromMs
                            : picture.t0 < *options.toMs ? picture.t0
                                                         : first;
        const double to = options.toMs ? *options.toMs : picture.t1 > from ? picture.t1 : last;
        // A window that only partly overlaps the recording is accepted and clipped below; one that
        // misses it entirely, or is reversed or empty, is refused.
        if (to < first || from > last || !(to > from)) {
            error = "the window " + FixedText(from, 1) + " to " + FixedText(to, 1) +
                    " ms lies outside the recording, which runs from " + FixedText(first, 1) + " to " +
                    FixedText(last, 1) + " ms";
            return kExitUsage;
        }
        picture.t0 = std::max(first, from);
        picture.t1 = std::min(last, to);
    }
    if (!fault && !options.whole && !options.fromMs && !options.toMs)
        picture.notes.push_back("no fault was classified: the whole recording is shown");

    // Caption: station, unit, fault type, distance.
    const std::string station =
        r.haveBrief ? GbkFieldToUtf8(r.brief.SubStation, sizeof r.brief.SubStation) : DisplayText(w.station);
    std::string caption = station + " · " + (unit ? GbkToUtf8(unit->name) : std::string("channels")) + " · ";
    caption += FaultTypeCodeName(r.summary.FaultTypeCode);
    if (IsFault(r.summary.FaultTypeCode)) {
        caption += " · " + FixedText(r.summary.Distance, 3) + " km (method " + DistanceMethodName(r);
        const std::string range = RangeInWords(GbkFieldToUtf8(r.brief.Range, sizeof r.brief.Range));
        if (!range.empty()) caption += ", " + range;
        caption += ")";
    }
    picture.caption = caption;

    // The samples of the window, and the sampling segments they fall in.
    size_t from = 0, to = 0;
    // Finds the half-open range from..to, relying on times that do not decrease. Times 0, 1, 2, 3,
    // 4 with a window of 1 to 3 give from = 1 and to = 4, so both limits belong to the window.
    for (size_t i = 0; i < w.timesMs.size(); ++i) {
        if (w.timesMs[i] < picture.t0) from = i + 1;
        if (w.timesMs[i] <= picture.t1) to = i + 1;
    }
    if (to <= from) {
        error = "no samples lie in the window " + FixedText(picture.t0, 1) + " to " +
                FixedText(picture.t1, 1) + " ms";
        return kExitUsage;
    }
    picture.timesMs.assign(w.timesMs.begin() + from, w.timesMs.begin() + to);
    std::vector<std::string> sparseNotes;
    for (const SamplingSegment& s : w.segments) {
        // A segment's last sample is inclusive, hence the + 1. The result is counted from the
        // start of the window: segment 0 to 99 with from = 40 and to = 80 becomes 0 to 40, end
        // exclusive.
        const size_t b = std::max(from, static_cast<size_t>(s.first));
        const size_t e = std::min(to, static_cast<size_t>(s.last) + 1);
        if (e <= b) continue;
        // Compares samples per cycle, not the plain rate: 200 Hz on a 50 Hz system is 4 samples
        // per cycle. A segment with rate 0 is not marked sparse.
        const bool sparse = s.rate > 0 && s.rate / w.lineFrequency < kSparseSamplesPerCycle;
        picture.segments.push_back({b - from, e - from, s.rate, sparse});
        if (sparse)
            sparseNotes.push_back(std::to_string(s.rate) + " Hz from " + FixedText(w.timesMs[b], 1) + " to " +
                                  FixedText(w.timesMs[e - 1], 1) + " ms");
    }
    // Without usable segments the whole window becomes one, so the samples still belong to a
    // segment.
    if (picture.segments.empty()) picture.segments.push_back({0, picture.timesMs.size(), 0, false});
    if (!sparseNotes.empty()) {
        std::string note =
            "drawn as dots, the samples of the segments recorded at too low a rate for a wave line:";
        for (size_t k = 0; k < sparseNotes.size(); ++k) note += (k ? ", " : " ") + sparseNotes[k];
        picture.notes.push_back(note);
    }

    // The channels: as asked, else the unit's bus voltages, line currents and changing contacts.
    std::vector<int> analogChannels, statusChannels;  // 0-based indices into the waveform
    if (!options.channels.empty()) {
        for (const std::string& name : options.channels) {
            bool analog = true;
            const int index = FindChannel(w, name, analog);
            if (index < 0) {
                error = "the recording holds no channel named '" + name + "'";
                return kExitUsage;
            }
            (analog ? analogChannels : statusChannels).push_back(index);
        }
    } else {
        // The unit's channel numbers start at 1 and the waveform's indices at 0. The unit cannot
        // be null here: with no channels asked for, a missing unit has already ended the function.
        for (const int number : unit->voltageChannels) analogChannels.push_back(number - 1);
        for (const int number : unit->currentChannels) analogChannels.push_back(number - 1);
        for (size_t i = 0; i < w.status.size(); ++i) {
            const std::vector<unsigned char>& v = w.status[i].values;
            // Looks for two neighbouring samples that differ, over the whole recording and not
            // just the window. A contact that changed outside the window therefore still gets a
            // lane.
            if (std::adjacent_find(v.begin(), v.end(), std::not_equal_to<unsigned char>()) != v.end())
                statusChannels.push_back(static_cast<int>(i));
        }
        const size_t still = w.status.size() - statusChannels.size();
        if (still > 0)
            picture.notes.push_back(std::to_string(still) + " status channel" + (still == 1 ? "" : "s") +
                                    " that never change" + (still == 1 ? "s are" : " are") + " not drawn");
        const size_t changing = statusChannels.size();
        statusChannels = LanesToDraw(statusChannels, findings, static_cast<int>(w.analog.size()));
        if (const size_t left = changing - statusChannels.size(); left > 0)
            picture.notes.push_back(std::to_string(left) + " more status channel" + (left == 1 ? "" : "s") +
                                    " that change " + (left == 1 ? "is" : "are") +
                                    " not drawn (none gave an event; --channels chooses the lanes)");
    }

    // Panels in base units first; then one display unit for each quantity, from its largest peak.
    struct Pending {
        // Values wait here in base units, because the display unit depends on the largest peak
        // among all panels of the same quantity, known only after the last channel.
        PlotPanel panel;
        std::string base;
        double peak = 0;
    };
    std::vector<Pending> pending;
    std::string voltageWarning;
    for (const int index : analogChannels) {
        // A unit may name a channel number that the waveform does not have; it is skipped, so no
        // panel appears for it.
        if (index < 0 || static_cast<size_t>(index) >= w.analog.size()) continue;
        const AnalogWaveform& c = w.analog[static_cast<size_t>(index)];
        Pending p;
        p.panel.label = DisplayText(c.name);
        p.panel.primary = c.primary;
        p.base = BaseUnit(c);
        const double toBase = p.base == c.unit ? 1 : UnitFactor(c.unit);
        p.panel.values.reserve(to - from);
        for (size_t i = from; i < to; ++i) {
            // A channel with fewer samples than the time axis is filled with zeros, which keeps
            // each panel as long as picture.timesMs.
            const double v = i < c.values.size() ? c.values[i] * toBase : 0;
            p.panel.values.push_back(v);
            p.peak = std::max(p.peak, std::fabs(v));
        }
        // A bus voltage an order of magnitude away from what its transformer ratio gives for a
        // 100 V secondary: the unit or the ratio of the channel is likely wrong.
        if (unit && c.primary && p.base == "V" && unit->vtRatio > 1 && IsPhaseVoltageOf(*unit, c.number)) {
            double before = 0;  // peak over the first cycle of the recording
            // Taken from the start of the recording, not of the window, since a chosen window may
            // begin in the middle of the fault.
            for (size_t i = 0; i < c.values.size() && w.timesMs[i] <= first + cycle; ++i)
                before = std::max(before, std::fabs(c.values[i] * toBase));
            // Peak of the phase-to-ground voltage: a ratio of 1100 means 110 kV between phases,
            // and 110 / 1.732 * 1.414 is about 89.8 kV. A peak above 898 kV or below 8.98 kV then
            // gives the warning.
            const double expected = unit->vtRatio * 100.0 / std::sqrt(3.0) * std::sqrt(2.0);
            // A peak of zero does not warn, as a dead line is no sign of a wrong ratio. Only the
            // first channel concerned is reported.
            if (before > 0 && (before > 10 * expected || before < expected / 10) && voltageWarning.empty())
                voltageWarning = p.panel.label + " peaks at " + FixedText(before / 1000, 3) +
                                 " kV before the fault, where its voltage transformer (ratio " +
                                 FixedText(unit->vtRatio, 0) + ", 100 V secondary) gives about " +
                                 FixedText(expected / 1000, 1) +
                                 " kV: the unit or the ratio of the voltage channels may be wrong";
        }
        pending.push_back(std::move(p));
    }
    for (Pending& p : pending) {
        double peak = 0;
        // Panels of one base share the largest peak and so the same unit, which lets their values
        // be compared by eye.
        for (const Pending& q : pending)
            if (q.base == p.base) peak = std::max(peak, q.peak);
        const DisplayUnit display = DisplayUnitFor(p.base, peak);
        p.panel.unit = display.unit;
        for (double& v : p.panel.values) v *= display.factor;
        // Only the panel is moved away. The base and peak of this entry stay valid, and later
        // rounds of the loop still read them.
        picture.panels.push_back(std::move(p.panel));
    }
    if (!voltageWarning.empty()) picture.notes.push_back(voltageWarning);
    for (const int index : statusChannels) {
        const StatusWaveform& s = w.status[static_cast<size_t>(index)];
        StatusLane lane;
        lane.label = DisplayText(s.name);
        // Missing samples count as state 0, so each lane has one state for each time of the
        // window.
        for (size_t i = from; i < to; ++i) lane.states.push_back(i < s.values.size() ? s.values[i] : 0);
        picture.lanes.push_back(std::move(lane));
    }
    if (picture.panels.empty() && picture.lanes.empty()) {
        error = "no samples of the unit's channels lie in the window";
        return kExitFailed;
    }

    // Marks: the record's fault start and end, then the events the analysis found.
    std::string outside;
    // Marks on either limit of the window are drawn. Those beyond it are gathered into one text,
    // which becomes a single note instead of one for each event.
    auto mark = [&](const std::string& what, const std::string& cls, double t) {
        if (t < picture.t0 || t > picture.t1) {
            outside += (outside.empty() ? "" : ", ") + what + " " + FixedText(t, 1) + " ms";
            return;
        }
        picture.marks.push_back({what, cls, t});
    };
    // The summary record's own times are used for the first fault, in the same milliseconds as the
    // window.
    const double start = r.brief.RET, end = r.brief.RET + r.brief.Duration;
    if (fault) {
        mark("fault start", "fault-start", start);
        mark("fault end", "fault-end", end);
    }
    // For a classified fault, the first start and first end event would repeat the two marks just
    // set, so they are passed over. Later ones, of a repeated fault, are drawn; without a
    // classified fault, the first ones are drawn too.
    bool firstStart = true, firstEnd = true;
    for (const FindingEvent& e : findings.events) {
        if (e.data.Kind == VELKORN_EVENT_FAULT_START && firstStart) {
            firstStart = false;
            if (fault) continue;
        }
        if (e.data.Kind == VELKORN_EVENT_FAULT_END && firstEnd) {
            firstEnd = false;
            if (fault) continue;
        }
        mark(e.what, MarkClass(e.data), e.timeMs);
    }
    if (!outside.empty()) picture.notes.push_back("outside the window: " + outside);
    // The curves are cut to the final window, so this must follow the handling of the options
    // above.
    picture.distances = DistanceTraces(findings, w, picture.t0, picture.t1);
    // 0 tells that no unit is known, as can happen when the user named the channels.
    picture.lineLengthKm = unit ? unit->lengthKm : 0;
    return kExitDone;
}
