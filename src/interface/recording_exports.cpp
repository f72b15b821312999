// The recording exports: a recording read by the analysis's own input stages (the same readers,
// the same recorder configuration and the same channel units), held in a handle, and its channel
// table, segments, units, time axis and channel values copied out. Each export catches
// everything at the boundary.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/call_options.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/line_cycle.h"
#include "comtrade/trigger_time.h"
#include "comtrade/unit_normalisation.h"
#include "config/recorder_config.h"
#include "config/unit_lookup.h"
#include "driver/stage_runner.h"
#include "interface/struct_prefix.h"
#include "lineanalysis/line_constants.h"
#include "signal/line_cycle.h"
#include "signal/phasor_filter.h"
#include "signal/phasor_rms.h"
#include "velkorn.h"

// The handle: the paths, the recording and its recorder configuration, owned together.
struct VelkornRecording {
    CompanionPaths paths;
    Recording recording;
    // Allocated from the start, so config can be dereferenced for any open handle, even one opened
    // from the header alone. Whether its contents describe the recorder is told by configured and
    // not by the pointer.
    std::unique_ptr<RecorderConfig> config = std::make_unique<RecorderConfig>();
    // Stays false unless the recorder configuration was read successfully. The unit exports and
    // PlaceOf test it before they use any unit.
    bool configured = false;
};

// A change of layout that alters one of these sizes stops the build, because callers compiled
// against velkorn.h rely on them.
static_assert(sizeof(VelkornRecordingInfo) == VELKORN_RECORDING_INFO_SIZE, "recording info size");
static_assert(sizeof(VelkornChannelInfo) == VELKORN_CHANNEL_INFO_SIZE, "channel info size");
static_assert(sizeof(VelkornSegmentInfo) == VELKORN_SEGMENT_INFO_SIZE, "segment info size");
static_assert(sizeof(VelkornUnitInfo) == VELKORN_UNIT_INFO_SIZE, "unit info size");

namespace {

using velkorn::interface::CopyText;
using velkorn::interface::FillPrefix;

// Maps the internal enumeration to the public codes, so the enumeration can be reordered without
// changing what callers see. Any value without a case of its own is reported as GBK, so a new
// encoding needs a case here.
int32_t TextEncodingCode(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return VELKORN_TEXT_UTF8;
        case TextEncoding::kCp1251:
            return VELKORN_TEXT_CP1251;
        case TextEncoding::kLatin1:
            return VELKORN_TEXT_LATIN1;
        default:
            return VELKORN_TEXT_GBK;
    }
}

// Where a channel stands in the recorder configuration: the unit whose current it is, or the bus
// voltage of a unit's voltage group, with the ratio of that transformer as the line model takes it.
struct ChannelPlace {
    // A zero-based index into config.Units, with -1 for a channel that no unit uses.
    // Velkorn_GetChannelInfo reports it plus one.
    int32_t unit = -1;
    int32_t role = VELKORN_ROLE_NONE;
    // The position 0 to 3 in the unit's current or the group's voltage channel table. It has a
    // meaning only when role is not VELKORN_ROLE_NONE.
    int32_t phase = 0;
    int32_t group = 0;
    // Zero means that no ratio is known; PrimaryRatio accepts only finite values above zero.
    double ratio = 0.0;
};

// Looks for the channel among the currents of all units first and only then among the bus
// voltages, so a channel configured as both counts as a current. Within each pass the first match
// wins: a voltage group shared by units 2 and 3 is reported for unit 2. The caller must have
// checked that index is not negative.
ChannelPlace PlaceOf(const VelkornRecording& h, int32_t index) {
    ChannelPlace place;
    // Status channels follow the analog ones in the channel table, so an index from AnalogCount
    // upwards cannot be a current or a voltage.
    if (!h.configured || index >= h.recording.AnalogCount) return place;
    const RecorderConfig& config = *h.config;
    // The configuration numbers channels from 1 and the recording's table from 0, so index 4 is
    // looked up as 5. A table entry of 0 therefore matches nothing.
    const int32_t position = index + 1;
    const float f = velkorn::comtrade::AnalysedLineFrequency(h.recording);
    // The configured count is limited to the array's size, so a wrong count cannot lead the loops
    // outside config.Units.
    const int32_t units = std::clamp(config.UnitCount, 0, static_cast<int32_t>(config.Units.size()));
    for (int32_t u = 0; u < units; ++u) {
        const MonitoredUnit& unit = config.Units[u];
        for (int32_t p = 0; p < 4; ++p) {
            // A phase the unit does not record holds a placeholder channel, not its current.
            if (unit.currentChannels[p] != position || (p < 3 && !(unit.currentPresence & kPresence[p])))
                continue;
            const VoltageGroup* bus = velkorn::config::FindVoltageGroup(config, unit);
            return {u, VELKORN_ROLE_CURRENT, p, 0,
                    velkorn::lineanalysis::DeriveLineModel(unit, bus, f).CtRatio};
        }
    }
    for (int32_t u = 0; u < units; ++u) {
        const MonitoredUnit& unit = config.Units[u];
        const VoltageGroup* bus = velkorn::config::FindVoltageGroup(config, unit);
        // Without a voltage group the unit has no bus channels to compare, though its currents
        // have already been searched above.
        if (!bus) continue;
        for (int32_t p = 0; p < 4; ++p) {
            if (bus->voltageChannels[p] != position) continue;
            return {u, VELKORN_ROLE_VOLTAGE, p, bus->id,
                    velkorn::lineanalysis::DeriveLineModel(unit, bus, f).VtRatio};
        }
    }
    return place;
}

// The factor from the values the analysis reads to primary values: the .CFG's own ratings where
// the data file holds primary values (the file's values come back, in its unit), else the
// transformer ratio of the channel's unit (base units), else the .CFG's ratings (1999 form);
// false when none gives one.
double RatingRatio(const VelkornRecording& h, const ComtradeChannel& ch) {
    // A secondary rating of 0 gives infinity or NaN, which the finite test below turns into 0, the
    // value for "no ratio". Ratings of 1200 and 5 give 240, but only from revision year 1999 on;
    // an earlier or absent year yields 0.
    const double g = static_cast<double>(ch.Primary) / static_cast<double>(ch.Secondary);
    return h.recording.RevisionYear >= 1999 && std::isfinite(g) && g > 0.0 ? g : 0.0;
}

// The data file holds the channel's primary values and its ratings bring them back.
bool PrimaryFromFile(const VelkornRecording& h, int32_t index) {
    const ComtradeChannel& ch = h.recording.Channels[index];
    // A primary flag without usable ratings does not count, because there would be no factor to
    // get from the values in memory back to those of the file.
    return ch.Kind != kChannelStatus && ch.PsFlag == 1 && RatingRatio(h, ch) > 0.0;
}

// Tries the sources in a fixed order. With ratings 1200 to 5, a channel stored as primary gets 240
// whatever its unit says. If it is stored as secondary and its unit's transformer gives 200, the
// result is 200; without a unit it is 240 again.
bool PrimaryRatio(const VelkornRecording& h, int32_t index, double& ratio) {
    // Set before any return, so ratio is 1 whenever the result is false and a caller may multiply
    // by it without testing the result.
    ratio = 1.0;
    const ComtradeChannel& ch = h.recording.Channels[index];
    if (ch.Kind == kChannelStatus) return false;
    const double g = RatingRatio(h, ch);
    const bool rated = g > 0.0;
    if (PrimaryFromFile(h, index)) {
        ratio = g;
        return true;
    }
    // Reached only when the file does not supply primary values. The unit's ratio takes precedence
    // over the ratings, which remain as the last resort.
    const ChannelPlace place = PlaceOf(h, index);
    if (place.role != VELKORN_ROLE_NONE && std::isfinite(place.ratio) && place.ratio > 0.0) {
        ratio = place.ratio;
        return true;
    }
    if (rated) ratio = g;
    return rated;
}

// The precondition shared by the exports that read a handle. It covers the channel table only;
// segments and sample times are separate arrays and are tested where they are needed.
bool Usable(const VelkornRecording* h) { return h && h->recording.Channels; }

// Writes element k in the caller's chosen type, narrowing for float. It checks nothing, so the
// buffer's real element type and its capacity must be settled beforehand.
template <class T>
void Store(void* buffer, int32_t k, double v) {
    static_cast<T*>(buffer)[k] = static_cast<T>(v);
}

}  // namespace

extern "C" {

// Reads the recording with its samples and, where there is one, its recorder configuration. A
// failed configuration does not fail the call: the handle is returned with configured false, and
// the channels can still be read.
VELKORN_API int32_t VELKORN_CALL Velkorn_OpenRecording(const char* cfgPath, VelkornRecording** recording) {
    if (!recording) return VELKORN_E_ARGUMENT;
    *recording = nullptr;
    if (!cfgPath) return VELKORN_E_ARGUMENT;
    try {
        auto h = std::make_unique<VelkornRecording>();
        h->paths.CfgPath = cfgPath;
        // The last argument is a callback that ignores what it is given, since opening a recording
        // has no progress target to report to.
        const InputsRead read = ReadInputs(h->paths, nullptr, h->recording, *h->config, [](uint32_t) {});
        if (read.status != 0) return read.status;
        // Two results are kept apart here: read.status decides whether there is a recording at
        // all, read.configuration only whether the units can be used.
        h->configured = read.configuration == 0;
        if (!h->configured) {
            // Channels that nothing describes keep the units the recording gives them, rated by
            // its own ratings where it has them (a configuration-less default).
            h->config = std::make_unique<RecorderConfig>();
            // This must follow the replacement of config, because it reads UnitsPrescaled, which a
            // configuration read that stopped halfway may have altered.
            velkorn::comtrade::NormaliseChannelUnits(h->config->UnitsPrescaled, h->recording);
        }
        *recording = h.release();
        return VELKORN_OK;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// Opens the channel table without the data file and without a recorder configuration, so
// configured stays false and the unit queries are refused.
VELKORN_API int32_t VELKORN_CALL Velkorn_OpenRecordingHeader(const char* cfgPath,
                                                             VelkornRecording** recording) {
    if (!recording) return VELKORN_E_ARGUMENT;
    *recording = nullptr;
    if (!cfgPath) return VELKORN_E_ARGUMENT;
    try {
        auto h = std::make_unique<VelkornRecording>();
        h->paths.CfgPath = cfgPath;
        if (const int32_t status = velkorn::comtrade::ReadConfiguration(cfgPath, h->recording); status != 0)
            return status;
        // No samples were read: the counts the .CFG declares are not samples there are.
        h->recording.SampleCount = 0;
        // With the counts at zero the readers need no special case for such a handle:
        // Velkorn_ReadTimes and Velkorn_ReadChannel succeed with nothing to copy, and
        // Velkorn_ReadPhasor refuses every sample index.
        for (int32_t c = 0; c < h->recording.ChannelCount; ++c) h->recording.Channels[c].SampleCount = 0;
        // The units and ratings as a recording without a recorder configuration has them.
        velkorn::comtrade::NormaliseChannelUnits(h->config->UnitsPrescaled, h->recording);
        *recording = h.release();
        return VELKORN_OK;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// Frees the recording and its configuration together. Null is accepted; a handle must not be used
// or closed again afterwards.
VELKORN_API void VELKORN_CALL Velkorn_CloseRecording(VelkornRecording* recording) { delete recording; }

VELKORN_API int32_t VELKORN_CALL Velkorn_GetRecordingInfo(const VelkornRecording* h,
                                                          VelkornRecordingInfo* info) {
    if (!Usable(h) || !info) return VELKORN_E_ARGUMENT;
    VelkornRecordingInfo out;
    std::memset(&out, 0, sizeof out);
    const Recording& r = h->recording;
    out.ChannelCount = r.ChannelCount;
    out.AnalogCount = r.AnalogCount;
    out.StatusCount = r.StatusCount;
    out.SampleCount = r.SampleCount;
    out.SegmentCount = r.SegmentCount;
    // The configuration object exists even when nothing was read into it, so its count is used
    // only when configured is set.
    out.UnitCount = h->configured ? h->config->UnitCount : 0;
    // A first line without a year field is the 1991 form.
    out.RevisionYear = r.RevisionYear == 0 ? 1991 : r.RevisionYear;
    out.LineFrequencyHz = r.LineFrequencyHz;
    out.AnalysedFrequencyHz = velkorn::comtrade::AnalysedLineFrequency(r);
    const velkorn::comtrade::PreciseTime zero = velkorn::comtrade::TimeOfRelativeZero(r);
    out.TimeZero = zero.time;
    out.TimeZeroMicrosecond = zero.microsecond;
    out.TriggerTime = r.TriggerTime;
    out.TriggerMicrosecond = r.TriggerTimeWords[7];
    // The stamp is in microseconds and reported in milliseconds: 60000 becomes 60.
    out.TriggerMs = velkorn::comtrade::TriggerStampUs(r) * 0.001;
    out.TimeMultiplier = r.TimeMultiplier;
    CopyText(out.Station, sizeof out.Station, r.StationName);
    CopyText(out.RecorderId, sizeof out.RecorderId, r.RecorderId);
    CopyText(out.FileType, sizeof out.FileType, r.FileTypeText);
    out.HasConfiguration = h->configured ? 1 : 0;
    out.TextEncoding = TextEncodingCode(r.NamesEncoding);
    return FillPrefix(info, &out, sizeof out);
}

// Combines what the recording says about a channel with the place the recorder configuration gives
// it. An analog channel can be in the first and not in the second, and then the unit fields stay
// zero.
VELKORN_API int32_t VELKORN_CALL Velkorn_GetChannelInfo(const VelkornRecording* h, int32_t channel,
                                                        VelkornChannelInfo* info) {
    if (!Usable(h) || !info || channel < 0 || channel >= h->recording.ChannelCount) return VELKORN_E_ARGUMENT;
    try {
        VelkornChannelInfo out;
        std::memset(&out, 0, sizeof out);
        const ComtradeChannel& ch = h->recording.Channels[channel];
        out.Index = channel;
        out.Number = ch.Number;
        out.Kind = ch.Kind;
        CopyText(out.Name, sizeof out.Name, ch.Name);
        CopyText(out.Phase, sizeof out.Phase, ch.Phase);
        CopyText(out.Circuit, sizeof out.Circuit, ch.Circuit);
        CopyText(out.Unit, sizeof out.Unit, ch.Unit);
        CopyText(out.CfgUnit, sizeof out.CfgUnit, ch.UnitText);
        // The unit has to match the factor PrimaryRatio picks. Where the file's own primary values
        // are restored they are in the unit written in the .CFG; otherwise the factor is applied
        // to values in the normalised unit.
        CopyText(out.PrimaryUnit, sizeof out.PrimaryUnit,
                 PrimaryFromFile(*h, channel) ? ch.UnitText : ch.Unit);
        out.A = ch.A;
        out.B = ch.B;
        out.Skew = ch.Skew;
        out.Primary = ch.Primary;
        out.Secondary = ch.Secondary;
        out.PsFlag = ch.PsFlag;
        // Ratio is written through the reference even when no ratio is known, and is then 1, so
        // RatioKnown is what separates a true 1:1 from an unknown ratio.
        out.RatioKnown = PrimaryRatio(*h, channel, out.Ratio) ? 1 : 0;
        const ChannelPlace place = PlaceOf(*h, channel);
        // UnitNumber stays 0 for a channel without a unit. That cannot be confused with a unit,
        // because the reported numbers start at 1.
        if (place.unit >= 0) {
            const MonitoredUnit& unit = h->config->Units[place.unit];
            out.UnitNumber = place.unit + 1;
            out.UnitRole = place.role;
            out.UnitPhase = place.phase;
            out.VoltageGroup = place.group;
            // The name is a fixed array that may be filled to its last byte without a terminator,
            // so its length is bounded by the array's size.
            CopyText(out.UnitName, sizeof out.UnitName,
                     std::string(unit.name, strnlen(unit.name, sizeof unit.name)));
        }
        // Needs a sample to exist, so a handle opened from the header reports state 0 for its
        // switch channels.
        if (ch.Kind == kChannelStatus && ch.Values && ch.SampleCount > 0 && h->recording.SampleCount > 0) {
            const float v = ch.Values[0];
            // The same rule as SwitchState in status_changes.cpp, and the two must stay alike for
            // this state to agree with the listed changes. The range test comes first because
            // converting a float that does not fit an int32_t is undefined. A value of 257 gives
            // 1, and -1 gives 255.
            out.InitialState =
                (v > -2147483648.0f && v < 2147483648.0f) ? (static_cast<int32_t>(v) & 0xFF) : 0;
        }
        return FillPrefix(info, &out, sizeof out);
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

VELKORN_API int32_t VELKORN_CALL Velkorn_GetSegmentInfo(const VelkornRecording* h, int32_t segment,
                                                        VelkornSegmentInfo* info) {
    if (!Usable(h) || !info || !h->recording.Segments || segment < 0 || segment >= h->recording.SegmentCount)
        return VELKORN_E_ARGUMENT;
    VelkornSegmentInfo out;
    std::memset(&out, 0, sizeof out);
    const SampleSegment& s = h->recording.Segments[segment];
    out.Rate = s.Rate;
    out.Count = s.Count;
    // First and Last are both part of the segment, which is how Velkorn_ReadPhasor tests them.
    out.First = s.First;
    out.Last = s.Last;
    return FillPrefix(info, &out, sizeof out);
}

VELKORN_API int32_t VELKORN_CALL Velkorn_GetUnitInfo(const VelkornRecording* h, int32_t unit,
                                                     VelkornUnitInfo* info) {
    // The smaller of the configured count and the array's size is the limit, so a count that is
    // too large opens no access past the array, and a negative one refuses every index.
    if (!Usable(h) || !info || !h->configured || unit < 0 ||
        unit >= std::min(h->config->UnitCount, static_cast<int32_t>(h->config->Units.size())))
        return VELKORN_E_ARGUMENT;
    try {
        VelkornUnitInfo out;
        std::memset(&out, 0, sizeof out);
        const RecorderConfig& config = *h->config;
        const MonitoredUnit& u = config.Units[unit];
        out.Number = unit + 1;
        CopyText(out.Name, sizeof out.Name, std::string(u.name, strnlen(u.name, sizeof u.name)));
        out.Kind = u.kind;
        const VoltageGroup* bus = velkorn::config::FindVoltageGroup(config, u);
        for (int p = 0; p < 4; ++p) {
            // A phase marked as not recorded is reported as 0 and not with its placeholder
            // channel, in line with PlaceOf. Channel numbers start at 1, so 0 plainly means none.
            out.CurrentChannels[p] = p < 3 && !(u.currentPresence & kPresence[p]) ? 0 : u.currentChannels[p];
            // A unit without a voltage group is still described, with its voltage channels all 0.
            out.VoltageChannels[p] = bus ? bus->voltageChannels[p] : 0;
        }
        const LineModel line = velkorn::lineanalysis::DeriveLineModel(
            u, bus, velkorn::comtrade::AnalysedLineFrequency(h->recording));
        out.CtRatio = line.CtRatio;
        out.VtRatio = line.VtRatio;
        out.LengthKm = u.lengthKm;
        return FillPrefix(info, &out, sizeof out);
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// Copies the whole time axis in milliseconds. capacity counts elements of the chosen type, not
// bytes.
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadTimes(const VelkornRecording* h, int32_t elementType,
                                                   void* buffer, int32_t capacity) {
    if (!Usable(h) || !buffer || (elementType != VELKORN_FLOAT32 && elementType != VELKORN_FLOAT64))
        return VELKORN_E_ARGUMENT;
    const int32_t n = std::max(h->recording.SampleCount, 0);
    // A buffer that is too small is refused before anything is written. A missing time array is an
    // error only when there are samples that would need it.
    if (capacity < n || (n > 0 && !h->recording.SampleTimes)) return VELKORN_E_ARGUMENT;
    const float* t = h->recording.SampleTimes.get();
    for (int32_t k = 0; k < n; ++k) {
        // Times are held in microseconds, so 20000 is returned as 20.
        const double ms = t[k] * 0.001;
        if (elementType == VELKORN_FLOAT32)
            Store<float>(buffer, k, ms);
        else
            Store<double>(buffer, k, ms);
    }
    return VELKORN_OK;
}

// Copies a channel over the full length of the recording, so that element k belongs to element k
// of Velkorn_ReadTimes.
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadChannel(const VelkornRecording* h, int32_t channel,
                                                     int32_t which, int32_t elementType, void* buffer,
                                                     int32_t capacity) {
    if (!Usable(h) || !buffer || channel < 0 || channel >= h->recording.ChannelCount ||
        (which != VELKORN_VALUES_SECONDARY && which != VELKORN_VALUES_PRIMARY) ||
        (elementType != VELKORN_FLOAT32 && elementType != VELKORN_FLOAT64))
        return VELKORN_E_ARGUMENT;
    const int32_t n = std::max(h->recording.SampleCount, 0);
    // The limit is the recording's sample count, not the channel's own, because the zeros after a
    // short channel are written too.
    if (capacity < n) return VELKORN_E_ARGUMENT;
    const ComtradeChannel& ch = h->recording.Channels[channel];
    const float* v = ch.Values.get();
    // A channel the data file left short reads as zeros past its samples.
    const int32_t have = v ? std::clamp(ch.SampleCount, 0, n) : 0;
    double ratio = 1.0;
    // The result is deliberately left unused: without a known ratio the factor is 1 and the call
    // returns unscaled values with VELKORN_OK. RatioKnown from Velkorn_GetChannelInfo tells the
    // two cases apart.
    if (which == VELKORN_VALUES_PRIMARY) PrimaryRatio(*h, channel, ratio);
    if (elementType == VELKORN_FLOAT32) {
        float* out = static_cast<float*>(buffer);
        if (ratio == 1.0) {
            // With a factor of 1 the samples are copied bit for bit. The test of have also keeps a
            // null v away from memcpy.
            if (have > 0) std::memcpy(out, v, sizeof(float) * static_cast<size_t>(have));
        } else {
            // The product is formed in double and rounded to float once, at the end.
            for (int32_t k = 0; k < have; ++k) out[k] = static_cast<float>(v[k] * ratio);
        }
        // With 1000 samples in the recording and 800 in the channel, this zeroes the last 200, so
        // nothing of the buffer's earlier contents remains within the recording's length.
        std::fill(out + have, out + n, 0.0f);
    } else {
        double* out = static_cast<double*>(buffer);
        for (int32_t k = 0; k < have; ++k) out[k] = v[k] * ratio;
        std::fill(out + have, out + n, 0.0);
    }
    return VELKORN_OK;
}

// Computes the RMS value and angle of one line cycle starting at sample. The angle is referred to
// time 0 of the recording, so results from different channels and different starting samples can
// be compared directly.
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadPhasor(const VelkornRecording* h, int32_t channel, int32_t which,
                                                    int32_t sample, double* rms, double* angleDeg) {
    if (!Usable(h) || !rms || !angleDeg || channel < 0 || channel >= h->recording.AnalogCount ||
        channel >= h->recording.ChannelCount ||
        (which != VELKORN_VALUES_SECONDARY && which != VELKORN_VALUES_PRIMARY) || !h->recording.Segments ||
        !h->recording.SampleTimes || sample < 0 || sample >= h->recording.SampleCount)
        return VELKORN_E_ARGUMENT;
    try {
        const ComtradeChannel& ch = h->recording.Channels[channel];
        // A channel without samples is refused here, whereas Velkorn_ReadChannel returns zeros for
        // it: a phasor of nothing would look like a measured zero.
        if (ch.Kind == kChannelStatus || !ch.Values) return VELKORN_E_ARGUMENT;
        const SampleSegment* segment = nullptr;
        for (int32_t k = 0; k < h->recording.SegmentCount; ++k) {
            const SampleSegment& s = h->recording.Segments[k];
            // Both ends are inclusive, and if segments overlap the last one that holds the sample
            // is used.
            if (sample >= s.First && sample <= s.Last) segment = &s;
        }
        const float frequency = velkorn::comtrade::AnalysedLineFrequency(h->recording);
        if (!segment) return VELKORN_E_ARGUMENT;
        // The cycle length follows the rate of the segment, so the same channel can have windows
        // of different lengths in different segments.
        const velkorn::signal::LineCycle cycle = velkorn::signal::CycleOf(segment->Rate, frequency);
        // The window reads the samples sample .. sample + N, all of the segment and of the channel.
        const int32_t n = cycle.samples;
        // The last sample read is sample + n, which must lie in the segment and in both sample
        // counts. With n = 20 and a segment ending at 119, sample 99 is the last that passes. The
        // sums are 64-bit to avoid overflow, and n of at least 5 also ensures that sample + 1,
        // whose time is read below, exists.
        if (n < 5 || static_cast<int64_t>(sample) + n > segment->Last ||
            static_cast<int64_t>(sample) + n >= std::min(ch.SampleCount, h->recording.SampleCount))
            return VELKORN_E_ARGUMENT;
        float re = 0, im = 0;
        // The filter gets n + 1 samples, one more than the cycle, which is why the check above
        // includes sample + n itself.
        velkorn::signal::PhasorFilter(ch.Values.get() + sample, n + 1, cycle, &re, &im);
        double ratio = 1.0;
        if (which == VELKORN_VALUES_PRIMARY) PrimaryRatio(*h, channel, ratio);
        *rms = velkorn::signal::PhasorRms(&re, &im, 0) * ratio;
        // The filter's angle refers to the window's second sample; turned back to 0 ms.
        const double t = h->recording.SampleTimes[sample + 1] * 1e-6;  // seconds
        // Takes off the angle the line frequency covers between time 0 and the window's second
        // sample. At 50 Hz and 5 ms that is 90 degrees, so a filter angle of 30 becomes -60.
        const double turned = std::atan2(static_cast<double>(im), static_cast<double>(re)) -
                              2.0 * 3.14159265358979323846 * frequency * t;
        // The subtraction can leave many full turns, which remainder removes, giving a result from
        // -180 to 180. The next line maps -180 to 180, so opposite phase has a single
        // representation: 540 first becomes -180 and then 180.
        double degrees = std::remainder(turned * 180.0 / 3.14159265358979323846, 360.0);
        if (degrees <= -180.0) degrees += 360.0;
        *angleDeg = re == 0 && im == 0 ? 0.0 : degrees;
        return VELKORN_OK;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

}  // extern "C"
