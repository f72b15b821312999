// Loads a synthesised recording (the recorder's channels, segments, time stamps and its unit
// description) into an analysis context as the readers would, and opens the report: the line
// analyses then run on the physics of a known fault.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/companion_paths.h"
#include "analysis/fault_analyzer.h"
#include "driver/report_opening.h"
#include "platform/civil_date.h"
#include "sim/recording.h"
#include "support/temp_dir.h"

namespace synthesised {

// Splits a signed microsecond count from 1970-01-01 into calendar fields. The part below a
// millisecond goes to microsecond, which may be null when the caller doesn't need it.
inline RecordTime CivilTime(int64_t us, uint16_t* microsecond) {
    // Rounds down rather than toward zero, so rest stays within 0..999999 before the epoch too.
    // For us = -1, seconds is -1 and rest 999999, which gives 23:59:59.999 of the previous day
    // with 999 microseconds over.
    const int64_t seconds = us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
    const int64_t rest = us - seconds * 1000000;
    const CivilDate date = CivilFromDays(FloorDiv(seconds, 86400));
    const int64_t secondOfDay = FloorMod(seconds, 86400);
    RecordTime r{};
    r.year = static_cast<uint16_t>(date.year);
    r.month = static_cast<uint8_t>(date.month);
    r.day = static_cast<uint8_t>(date.day);
    r.hour = static_cast<uint8_t>(secondOfDay / 3600);
    r.minute = static_cast<uint8_t>(secondOfDay / 60 % 60);
    r.second = static_cast<uint8_t>(secondOfDay % 60);
    r.millisecond = static_cast<uint16_t>(rest / 1000);
    if (microsecond) *microsecond = static_cast<uint16_t>(rest % 1000);
    return r;
}

// Fills a.paths, a.recording and a.config from rec, then opens the report. rec needs at least one
// voltage group, and its channel numbers count from 1. The unit status lists are appended to, so
// a.config should come in with zero counts.
inline void Load(CFaultAnalyzer& a, const TempDir& dir, const velkorn::sim::RecorderData& rec) {
    a.paths.CfgPath = dir.file("SIM.CFG");
    // CfgPath has to be set first, because a.paths is all this call gets to work from. Load itself
    // writes nothing at that path.
    velkorn::analysis::MakeCompanionPaths(a.paths);
    a.recording.StationName = rec.setup.station;
    const int32_t total = rec.SampleCount();
    a.recording.SampleCount = total;
    a.recording.SegmentCount = static_cast<int32_t>(rec.segments.size());
    a.recording.Segments = std::make_unique<SampleSegment[]>(a.recording.SegmentCount);
    int32_t first = 0;
    for (int32_t s = 0; s < a.recording.SegmentCount; ++s) {
        const int32_t count = rec.segments[s].count;
        // The last index is inclusive: segments of 100 and 50 samples cover 0..99 and 100..149.
        a.recording.Segments[s] = {static_cast<int32_t>(rec.segments[s].rateHz), count, first,
                                   first + count - 1};
        first += count;
    }
    // Time stamps count from the first sample, as the data file carries them.
    a.recording.SampleTimes = std::make_unique<float[]>(total);
    // A time of 0.02 is stored as 20000. A float holds whole numbers exactly only up to 16777216,
    // so later stamps are rounded.
    for (int32_t k = 0; k < total; ++k) a.recording.SampleTimes[k] = static_cast<float>(rec.times[k] * 1e6);
    // The first-sample time line as the configuration file writes it (1999 form).
    uint16_t micro = 0;
    const RecordTime t0 = CivilTime(rec.startUs, &micro);
    char firstText[64];
    // Milliseconds and microseconds join into one six-digit fraction: 12 and 345 print as .012345.
    // The day comes before the month.
    std::snprintf(firstText, sizeof firstText, "%02d/%02d/%04d,%02d:%02d:%02d.%03d%03d", t0.day, t0.month,
                  t0.year, t0.hour, t0.minute, t0.second, t0.millisecond, micro);
    a.recording.StartTimeText = firstText;
    a.recording.RevisionYear = 1999;
    // Overwrites micro with the trigger's remainder, so this has to stay after the start time is
    // printed and before the words below are filled.
    a.recording.TriggerTime = CivilTime(rec.triggerUs, &micro);
    a.recording.TriggerTimeWords = {a.recording.TriggerTime.year,        a.recording.TriggerTime.month,
                                    a.recording.TriggerTime.day,         a.recording.TriggerTime.hour,
                                    a.recording.TriggerTime.minute,      a.recording.TriggerTime.second,
                                    a.recording.TriggerTime.millisecond, micro};
    // The integer copy drops any fraction (59.94 becomes 59); the float beside it keeps it.
    a.recording.LineFrequency = static_cast<int32_t>(rec.frequencyHz);
    a.recording.LineFrequencyHz = static_cast<float>(rec.frequencyHz);

    a.recording.AnalogCount = static_cast<int32_t>(rec.analog.size());
    a.recording.StatusCount = static_cast<int32_t>(rec.status.size());
    // Analog channels come first and status channels follow, so status channel i sits at index
    // AnalogCount + i.
    a.recording.ChannelCount = a.recording.AnalogCount + a.recording.StatusCount;
    a.recording.Channels = std::make_unique<ComtradeChannel[]>(a.recording.ChannelCount);
    for (int32_t c = 0; c < a.recording.ChannelCount; ++c) {
        ComtradeChannel& ch = a.recording.Channels[c];
        ch.Index = c;
        ch.SampleCount = total;
        ch.Values = std::make_unique<float[]>(total);
        if (c < a.recording.AnalogCount) {
            const velkorn::sim::AnalogChannel& an = rec.analog[c];
            ch.Number = c + 1;
            ch.Name = an.name;
            // Kind is 1 for voltage, 2 for any other analog channel and -1 for status.
            ch.Kind = an.voltage ? 1 : 2;
            // Samples in secondary units, as the unit normalisation leaves them.
            const double toSecondary = rec.setup.primaryValues ? an.secondary / an.primary : 1.0;
            // The scale and offset apply before the ratio: with 110000 to 100, a primary value of
            // 55000 is stored as 50.
            for (int32_t k = 0; k < total; ++k)
                ch.Values[k] = static_cast<float>((an.raw[k] * an.a + an.b) * toSecondary);
            a.config.AnalogParams[c].primary = static_cast<float>(an.primary);
            a.config.AnalogParams[c].secondary = static_cast<float>(an.secondary);
        } else {
            const velkorn::sim::StatusChannelData& st = rec.status[c - a.recording.AnalogCount];
            ch.Number = c - a.recording.AnalogCount + 1;  // status channels are numbered from 1
            ch.Name = st.name;
            ch.Kind = -1;
            for (int32_t k = 0; k < total; ++k) ch.Values[k] = st.state[k];
        }
    }

    // Only the first group of rec is loaded; each unit below refers to it by id 1.
    a.config.VoltageGroupCount = 1;
    VoltageGroup& g = a.config.VoltageGroups[0];
    g.id = 1;
    const velkorn::sim::VoltageGroupData& bus = rec.groups[0];
    for (int q = 0; q < 3; ++q) g.voltageChannels[q] = bus.channels[q];
    // Channel numbers start at 1, hence the -1 for the index. The first channel's ratio stands for
    // all three phases.
    g.primary = rec.analog[bus.channels[0] - 1].primary;
    g.secondary = rec.analog[bus.channels[0] - 1].secondary;
    std::strcpy(g.primaryUnit, "V");
    std::strcpy(g.secondaryUnit, "V");

    a.config.UnitCount = static_cast<int32_t>(rec.units.size());
    for (int32_t u = 0; u < a.config.UnitCount; ++u) {
        const velkorn::sim::UnitDescription& d = rec.units[u];
        MonitoredUnit& m = a.config.Units[u];
        m.number = u + 1;
        std::strncpy(m.name, d.name.c_str(), sizeof(m.name) - 1);
        for (int q = 0; q < 3; ++q) m.currentChannels[q] = d.currentChannels[q];
        // The first current channel likewise supplies the ratio for the whole unit.
        const velkorn::sim::AnalogChannel& ia = rec.analog[d.currentChannels[0] - 1];
        m.ctPrimary = static_cast<float>(ia.primary);
        m.ctSecondary = static_cast<float>(ia.secondary);
        std::strcpy(m.ctPrimaryUnit, "A");
        std::strcpy(m.ctSecondaryUnit, "A");
        m.voltageGroupId = 1;
        m.lengthKm = static_cast<float>(d.line.lengthKm);
        m.r1 = static_cast<float>(d.line.r1);
        m.x1 = static_cast<float>(d.line.x1);
        m.r0 = static_cast<float>(d.line.r0);
        m.x0 = static_cast<float>(d.line.x0);
        m.kind = d.extKind;
        m.configured = 1;
        // A reference, so ++n below updates the stored count itself.
        int32_t& n = a.config.UnitStatusCount[u];
        for (int number : d.statusChannels) {
            // Numbers outside 1..StatusCount, and those past the table's capacity, are skipped
            // without leaving a gap: with 8 status channels, {0, 3, 9, 5} stores 3 and 5.
            if (number < 1 || number > a.recording.StatusCount || n >= kMaxStatusChannels) continue;
            a.config.UnitStatusChannels[u][n] = number;
            a.config.UnitStatusRoles[u][n] = rec.status[number - 1].roleCode;
            ++n;
        }
    }
    // Stays last, since it takes the recording and paths completed above.
    velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results);
}

}  // namespace synthesised
