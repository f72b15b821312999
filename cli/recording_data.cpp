/*
 * Loads a whole recording into memory: the time axis first, then the samples of each channel with
 * the phasors asked for, then the segments and the configured units. The time axis has to be
 * filled before the channel loop, because phasor times are looked up in it. Channel, segment and
 * unit records that cannot be read are skipped, while a failed open or a recording without samples
 * returns false. Results are appended to the waveform's lists and to units, so the caller passes
 * empty ones.
 */
#include "recording_data.h"

#include <algorithm>
#include <cstring>

#include "library_records.h"
#include "record_names.h"
#include "velkorn.h"

namespace {

// A field filled to its capacity has no terminating zero; strnlen stops at the capacity in that
// case.
std::string Text(const char* field, size_t capacity) { return std::string(field, strnlen(field, capacity)); }

}  // namespace

// The prefix counts only when another character follows, so a lone "m" gives 1. Case matters for M
// and m: "MW" gives 1e6 and "mA" 0.001, while k and K both give 1000.
double UnitFactor(const std::string& unit) {
    if (unit.size() >= 2) {
        const char prefix = unit[0];
        if (prefix == 'k' || prefix == 'K') return 1000;
        if (prefix == 'M') return 1e6;
        if (prefix == 'm') return 0.001;
    }
    return 1;
}

bool ReadRecordingData(const std::string& cfgPath, Waveform& w, std::vector<UnitChannels>& units,
                       std::string& error, const std::vector<double>& phasorTimesMs) {
    OpenRecording r;
    if (const int32_t status = Velkorn_OpenRecording(cfgPath.c_str(), &r.handle); status != VELKORN_OK) {
        error = "cannot read " + cfgPath + ": status " + std::to_string(status) + " (" +
                StatusMeaning(status) + ")";
        return false;
    }
    VelkornRecordingInfo info = SizedRecord<VelkornRecordingInfo>();
    // Refusing an empty recording here guarantees n >= 1 for the buffers and range checks below.
    if (Velkorn_GetRecordingInfo(r.handle, &info) != VELKORN_OK || info.SampleCount < 1) {
        error = cfgPath + " holds no samples";
        return false;
    }
    const int32_t n = info.SampleCount;
    w.station = Text(info.Station, sizeof info.Station);
    w.revisionYear = info.RevisionYear;
    // 50 Hz stands in when the library reports no positive frequency.
    w.lineFrequency = info.AnalysedFrequencyHz > 0 ? info.AnalysedFrequencyHz : 50.0;
    w.timesMs.resize(static_cast<size_t>(n));
    Velkorn_ReadTimes(r.handle, VELKORN_FLOAT64, w.timesMs.data(), n);
    // One buffer serves all channels; each channel copies its samples out before the next read
    // overwrites them.
    std::vector<float> values(static_cast<size_t>(n));
    for (int32_t c = 0; c < info.ChannelCount; ++c) {
        VelkornChannelInfo ci = SizedRecord<VelkornChannelInfo>();
        if (Velkorn_GetChannelInfo(r.handle, c, &ci) != VELKORN_OK) continue;
        // This one flag picks the scale of the samples, the unit text and the phasors. The three
        // must stay in step, or a value would be shown with the wrong unit.
        const bool primary = ci.RatioKnown != 0;
        Velkorn_ReadChannel(r.handle, c, primary ? VELKORN_VALUES_PRIMARY : VELKORN_VALUES_SECONDARY,
                            VELKORN_FLOAT32, values.data(), n);
        if (c < info.AnalogCount) {
            AnalogWaveform a;
            a.number = ci.Number;
            a.name = Text(ci.Name, sizeof ci.Name);
            a.phase = Text(ci.Phase, sizeof ci.Phase);
            a.circuit = Text(ci.Circuit, sizeof ci.Circuit);
            a.unit = primary ? Text(ci.PrimaryUnit, sizeof ci.PrimaryUnit) : Text(ci.Unit, sizeof ci.Unit);
            a.primary = primary;
            a.kind = ci.Kind;
            a.values = values;
            for (const double ms : phasorTimesMs) {
                // The binary search relies on ascending times. With samples at 0, 1 and 2 ms, a
                // request for 1.5 gives index 2; a request for 3 finds none, and the phasor is not
                // read.
                const auto at = std::lower_bound(w.timesMs.begin(), w.timesMs.end(), ms);
                ChannelPhasor p;
                p.known = at != w.timesMs.end() &&
                          Velkorn_ReadPhasor(r.handle, c,
                                             primary ? VELKORN_VALUES_PRIMARY : VELKORN_VALUES_SECONDARY,
                                             static_cast<int32_t>(at - w.timesMs.begin()), &p.rms,
                                             &p.angleDeg) == VELKORN_OK;
                // Pushed even when unknown, so phasors[i] belongs to phasorTimesMs[i].
                a.phasors.push_back(p);
            }
            w.analog.push_back(std::move(a));
        } else {
            StatusWaveform s;
            s.number = ci.Number;
            s.name = Text(ci.Name, sizeof ci.Name);
            s.values.assign(values.begin(), values.end());
            w.status.push_back(std::move(s));
        }
    }
    for (int32_t k = 0; k < info.SegmentCount; ++k) {
        VelkornSegmentInfo si = SizedRecord<VelkornSegmentInfo>();
        if (Velkorn_GetSegmentInfo(r.handle, k, &si) != VELKORN_OK) continue;
        // Keeps 0 <= first <= last < n for every stored segment, so its bounds can index the
        // samples directly.
        if (si.First < 0 || si.Last < si.First || si.Last >= n) continue;
        w.segments.push_back({si.Rate, si.First, si.Last});
    }
    for (int32_t u = 0; u < info.UnitCount; ++u) {
        VelkornUnitInfo ui = SizedRecord<VelkornUnitInfo>();
        if (Velkorn_GetUnitInfo(r.handle, u, &ui) != VELKORN_OK) continue;
        UnitChannels unit;
        unit.name = Text(ui.Name, sizeof ui.Name);
        // Slots without a channel hold no positive number and are dropped: {1, 2, 3, 0} becomes a
        // list of three.
        for (int p = 0; p < 4; ++p) {
            if (ui.CurrentChannels[p] > 0) unit.currentChannels.push_back(ui.CurrentChannels[p]);
            if (ui.VoltageChannels[p] > 0) unit.voltageChannels.push_back(ui.VoltageChannels[p]);
        }
        unit.ctRatio = ui.CtRatio;
        unit.vtRatio = ui.VtRatio;
        unit.lengthKm = ui.LengthKm;
        units.push_back(std::move(unit));
    }
    return true;
}
