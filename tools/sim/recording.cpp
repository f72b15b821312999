/*
 * Turns a simulation set-up into what one or two fault recorders would have stored, plus the
 * reference answers about the fault. Synthesise checks the set-up, expands it into a Station
 * holding one set-up and one scenario per bus, and runs BuildRecorder for the local end and, if
 * enabled, the far end. BuildRecorder lays out the channels first, samples the scenarios along the
 * recorder's time axis next, and scales to integer counts last, because a channel's multiplier
 * depends on its peak over the whole recording. Recorder time starts at that recorder's first
 * sample; adding its start offset gives scenario time, which both ends share.
 */
#include "sim/recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

namespace velkorn::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gaussian deviates by Box–Muller on the 32-bit Mersenne twister: the same seed gives the same noise
// on every platform and standard library.
class Gaussian {
  public:
    explicit Gaussian(uint32_t seed) : gen_(seed) {}
    // Each pair of uniform draws yields two independent deviates, the cosine one returned now and
    // the sine one kept for the next call. The output therefore depends on the number and order of
    // calls as well as on the seed.
    double Next() {
        if (haveSpare_) {
            haveSpare_ = false;
            return spare_;
        }
        // Adding 1 to the draw and dividing by 2^32 + 1 keeps u1 strictly between 0 and 1, so the
        // logarithm is finite and r is at most about 6.66. u2 may be 0, which is harmless in the
        // sine and cosine.
        const double u1 = (static_cast<double>(gen_()) + 1.0) / 4294967297.0;
        const double u2 = static_cast<double>(gen_()) / 4294967296.0;
        const double r = std::sqrt(-2.0 * std::log(u1));
        spare_ = r * std::sin(2.0 * kPi * u2);
        haveSpare_ = true;
        return r * std::cos(2.0 * kPi * u2);
    }

  private:
    std::mt19937 gen_;
    double spare_ = 0.0;
    bool haveSpare_ = false;
};

const char* kPhaseName[3] = {"A", "B", "C"};

// Civil date to days since 1970-01-01 (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted by 399 to round down;
    // yoe then stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Builds the time axis, in seconds from the first sample, and reports the segments with their
// actual sample counts. The counts add up to the size of the returned vector, which PositionOf
// relies on to find an event's segment.
std::vector<double> SampleTimes(const std::vector<RateSegment>& wanted, double duration,
                                std::vector<Segment>* segments) {
    std::vector<double> t;
    segments->clear();
    double next = 0.0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const RateSegment& s = wanted[i];
        if (s.rateHz <= 0) throw std::invalid_argument("sampling rate must be positive");
        // The interval before a segment's first sample is that segment's own.
        if (i > 0) next = t.back() + 1.0 / s.rateHz;
        int n = s.samples;
        if (n <= 0) {
            if (i + 1 != wanted.size())
                throw std::invalid_argument("only the last segment may run to the end");
            // Counts both ends of the remaining time: 0.1 s at 1000 Hz gives 101 samples. The 1e-9
            // keeps a product that lands just under a whole number from losing its last sample,
            // and the lower bound of 1 covers a segment that would start after the end.
            n = std::max(1, static_cast<int>(std::floor((duration - next) * s.rateHz + 1e-9)) + 1);
        }
        // Each time is computed from the segment's start instead of by repeated addition, so
        // rounding errors do not build up over a long segment.
        for (int k = 0; k < n; ++k) t.push_back(next + k / s.rateHz);
        segments->push_back(Segment{s.rateHz, n});
    }
    if (t.empty()) throw std::invalid_argument("recording without samples");
    return t;
}

// Maps an event in scenario time to the first sample at or after it: at 1000 Hz with no offset,
// 0.0205 s falls on sample 21. A negative time stands for an event that did not happen. That case,
// and an event before this recorder's first sample or after its last, leaves all three indices at
// -1.
SamplePosition PositionOf(const RecorderData& rec, double tLocal, double offset) {
    SamplePosition p;
    if (tLocal < 0) return p;
    const double t = tLocal - offset;
    // The tolerance lets an event that coincides with a sample hit that sample even when the two
    // times differ by rounding.
    const auto it = std::lower_bound(rec.times.begin(), rec.times.end(), t - 1e-9);
    if (it == rec.times.end() || t < -1e-9) return p;
    p.sample = static_cast<int>(it - rec.times.begin());
    int first = 0;
    // Walks the segments while adding up their counts: with counts 3 and 5, sample 4 is position 1
    // of segment 1.
    for (size_t j = 0; j < rec.segments.size(); ++j) {
        if (p.sample < first + rec.segments[j].count) {
            p.segment = static_cast<int>(j);
            p.position = p.sample - first;
            break;
        }
        first += rec.segments[j].count;
    }
    return p;
}

// Source of one analog channel: a quantity of its bus's scenario, or the sum of three (residual
// channels).
struct ChannelSource {
    // Selects which bus's quantity vector the indices in q refer to.
    int bus;
    // Only the first count entries are read; the rest are padding for a single-quantity channel.
    int q[3];
    int count;
    double ratio;  // primary / secondary
    // Standard deviation in secondary units, added after the division by ratio.
    double noiseStd;
};

// Reads back a number written by FormatNumber, independent of the locale. Text that cannot be
// parsed yields 0.
double ParseBack(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Chooses a and b for one channel and converts its values to counts. With a peak of 100, 2048
// counts full scale and an offset of 48, span is 2000, a is 0.05 and b is -2.4; then 100 becomes
// 2048, 0 becomes 48 and -100 becomes -1952.
void Quantise(AnalogChannel* ch, const std::vector<double>& values, double nominalPeak,
              const RecorderSpec& r) {
    double maxAbs = 0;
    for (double v : values) maxAbs = std::max(maxAbs, std::abs(v));
    // A channel that stays below a thousandth of nominal is scaled to the nominal peak, so that
    // bare noise is not stretched over the full range.
    if (maxAbs < 1e-3 * nominalPeak) maxAbs = nominalPeak;
    // The offset uses up part of the range, so it is taken off the counts left for the signal; the
    // floor of 1000 keeps the divisor positive for a large offset.
    const int span = std::max(1000, r.countsFullScale - std::abs(r.offsetCounts));
    // Multiplier as written in the .CFG, so the integers reproduce the values with the file's a.
    ch->a = ParseBack(FormatNumber(maxAbs / span, 6));
    // Derived from the already rounded a, so a value of zero lands on offsetCounts.
    ch->b = ParseBack(FormatNumber(-r.offsetCounts * ch->a, 9));
    ch->raw.resize(values.size());
    // A 16-bit form holds counts within +-32767, the 32-bit forms within +-(2^31 - 1).
    const bool wide = r.format == DataFormat::Binary32 || r.format == DataFormat::Float32;
    const double limit = wide ? 2147483647.0 : 32767.0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double c = std::nearbyint((values[i] - ch->b) / ch->a);
        // Limiting comes before the cast, since converting a double outside the int32_t range is
        // undefined behaviour.
        ch->raw[i] = static_cast<int32_t>(std::min(limit, std::max(-limit, c)));
    }
}

// The set-up and the time behaviour of every bus; the recording's time axis and trigger are those
// of the faulted bus.
struct Station {
    std::vector<SimSetup> setups;
    std::vector<Scenario> scenarios;
    int faultedBus = 0;
    // 0-based index among the units of every bus of unit u of bus b.
    int UnitIndex(int b, int u) const {
        int k = u;
        for (int i = 0; i < b; ++i) k += scenarios[static_cast<size_t>(i)].UnitCount();
        return k;
    }
    // Passes -1 through when the scenario reports no faulted unit, before the index is shifted by
    // other buses' units.
    int FaultedUnit() const {
        const int u = scenarios[static_cast<size_t>(faultedBus)].FaultedUnit();
        return u < 0 ? -1 : UnitIndex(faultedBus, u);
    }
};

// Borrows the set-up and the station; both must outlive the BuildRecorder call.
struct BuildInput {
    const SimSetup* setup;
    const Station* station;
    bool remote;
};

// Two pairs of lists must grow in step: sources[c] feeds rec.analog[c], and origin[k] says which
// bus and unit rec.units[k] came from. Channel and unit numbers stored in the result are 1-based,
// taken as the list size after an append, which leaves 0 free to mean not recorded.
RecorderData BuildRecorder(const BuildInput& in) {
    const SimSetup& setup = *in.setup;
    const Station& station = *in.station;
    // The far end records the first bus's main line.
    const Scenario& sc = station.scenarios[in.remote ? 0 : static_cast<size_t>(station.faultedBus)];
    const RecorderSpec& r = in.remote ? setup.remote.recorder : setup.recorder;
    if (r.revision != 1991 && r.revision != 1999 && r.revision != 2013)
        throw std::invalid_argument("revision must be 1991, 1999 or 2013");
    if (r.revision == 1991 && WrittenRevision(r) == 2013)
        throw std::invalid_argument("BINARY32, FLOAT32 and the .cff are COMTRADE 2013 forms, not 1991");
    if (r.revision == 1991 && (r.primaryValues || r.timeMultiplier != 1.0))
        throw std::invalid_argument("the 1991 form holds secondary values and no time multiplier");
    if (r.timeMultiplier <= 0) throw std::invalid_argument("time multiplier must be positive");
    RecorderData rec;
    rec.setup = r;
    rec.frequencyHz = setup.system.frequencyHz;
    const double offset = in.remote ? setup.remote.startOffsetMs * 1e-3 : 0.0;
    // The far recorder's axis starts at its own first sample, so its offset is taken off the
    // duration: a scenario ending at 0.5 s with an offset of 0.02 s leaves 0.48 s to record. An
    // empty segment list becomes one default segment.
    rec.times = SampleTimes(r.segments.empty() ? std::vector<RateSegment>{RateSegment{}} : r.segments,
                            sc.EndTime() - offset, &rec.segments);

    // Per bus: its voltages (UA, UB, UC and 3U0), then its monitored units: at the local end the
    // main line and the feeders, at the far end the main line.
    struct UnitOrigin {
        int bus, unit;
    };
    std::vector<UnitOrigin> origin;
    std::vector<ChannelSource> sources;
    const int busCount = in.remote ? 1 : static_cast<int>(station.setups.size());
    for (int bus = 0; bus < busCount; ++bus) {
        const SimSetup& bs = station.setups[static_cast<size_t>(bus)];
        const Scenario& bsc = station.scenarios[static_cast<size_t>(bus)];
        const RecorderSpec& vt = in.remote ? r : bs.recorder;
        // setup.buses lists only the buses after the first, hence bus - 1. The first bus keeps the
        // plain name BUS and its voltage channels carry no prefix.
        const std::string busName = bus == 0 ? std::string("BUS") : Utf8ToGbk(setup.buses[bus - 1].name);
        const std::string prefix = bus == 0 ? std::string() : busName + "_";
        const double vtRatio = vt.vtPrimary / vt.vtSecondary;
        // Peak phase-to-ground voltage from the line-to-line rating: 100 V gives 57.7 V RMS and
        // 81.6 V peak. The noise setting is a fraction of this peak.
        const double vPeakSec = vt.vtSecondary / std::sqrt(3.0) * std::sqrt(2.0);
        VoltageGroupData group;
        group.name = busName;
        group.primary = vt.vtPrimary;
        group.secondary = vt.vtSecondary;
        // Appends a channel together with its source and returns the channel's 1-based number. The
        // quantities q0 to q0 + 2 are the three phases in order; n is 1 for a phase channel and 3
        // for the residual sum.
        auto addVoltage = [&](const std::string& name, const std::string& phase, int q0, int n) {
            AnalogChannel ch;
            ch.name = prefix + name;
            ch.phase = phase;
            ch.circuit = busName;
            ch.voltage = true;
            ch.primary = vt.vtPrimary;
            ch.secondary = vt.vtSecondary;
            rec.analog.push_back(ch);
            sources.push_back(
                ChannelSource{bus, {q0, q0 + 1, q0 + 2}, n, vtRatio, r.noise.voltageStd * vPeakSec});
            return static_cast<int>(rec.analog.size());
        };
        const int v0 = in.remote ? bsc.RemoteVoltage(0) : Scenario::LocalVoltage(0);
        for (int p = 0; p < 3; ++p)
            group.channels[p] = addVoltage(std::string("U") + kPhaseName[p], kPhaseName[p], v0 + p, 1);
        if (r.recordResidual) group.residualChannel = addVoltage("3U0", "N", v0, 3);
        rec.groups.push_back(group);

        const int unitCount = in.remote ? 1 : bsc.UnitCount();
        for (int u = 0; u < unitCount; ++u) {
            UnitDescription ud;
            ud.group = bus;
            // Unit 0 of a bus is its main line and unit u is feeder u - 1. The far end takes the
            // line data of the first bus but its own name, and leaves missing at None, so all
            // three of its phase currents are recorded.
            if (u == 0) {
                ud.line = bs.system.line;
                if (in.remote) {
                    ud.line.name = setup.remote.name;
                } else {
                    ud.extKind = bs.system.lineExtKind;
                    ud.missing = bs.system.lineMissingCt;
                }
            } else {
                const FeederSpec& f = bs.system.feeders[u - 1];
                ud.line = f.line;
                ud.extKind = f.extKind;
                ud.missing = f.missing;
            }
            ud.name = Utf8ToGbk(ud.line.name);
            // Numbered across all buses, from 1, because unit number 0 marks a bus voltage
            // channel.
            const int unitNumber = static_cast<int>(rec.units.size()) + 1;
            const double ctRatio = ud.line.ctPrimary / ud.line.ctSecondary;
            const double iPeakSec = ud.line.ctSecondary * std::sqrt(2.0);
            const bool present[3] = {ud.missing != MissingPhase::A, ud.missing != MissingPhase::B,
                                     ud.missing != MissingPhase::C};
            for (int p = 0; p < 3; ++p) {
                // A phase without a current transformer gets no channel, and its entry in
                // currentChannels stays 0; later channels move up, so numbers cannot be worked out
                // from the phase alone.
                if (!present[p]) continue;
                AnalogChannel ch;
                ch.name = ud.name + "_I" + kPhaseName[p];
                ch.phase = kPhaseName[p];
                ch.circuit = ud.name;
                ch.voltage = false;
                ch.unitNumber = unitNumber;
                ch.primary = ud.line.ctPrimary;
                ch.secondary = ud.line.ctSecondary;
                rec.analog.push_back(ch);
                const int q = in.remote ? bsc.RemoteCurrent(p) : bsc.UnitCurrent(u, p);
                sources.push_back(ChannelSource{bus, {q, 0, 0}, 1, ctRatio, r.noise.currentStd * iPeakSec});
                ud.currentChannels[p] = static_cast<int>(rec.analog.size());
            }
            // The sum is only formed when all three phase currents exist.
            if (r.recordResidual && ud.missing == MissingPhase::None) {
                // Copies the phase C current channel just appended, so circuit, unit number and
                // ratings carry over and only name and phase need replacing.
                AnalogChannel ch = rec.analog.back();
                ch.name = ud.name + "_3I0";
                ch.phase = "N";
                rec.analog.push_back(ch);
                const int q = in.remote ? bsc.RemoteCurrent(0) : bsc.UnitCurrent(u, 0);
                sources.push_back(
                    ChannelSource{bus, {q, q + 1, q + 2}, 3, ctRatio, r.noise.currentStd * iPeakSec});
                ud.residualChannel = static_cast<int>(rec.analog.size());
            }
            rec.units.push_back(ud);
            origin.push_back(UnitOrigin{bus, u});
        }
    }

    // Contacts: trip A/B/C, trip ABC, breaker poles open, reclose, for the main line of every bus
    // and for the feeders that ask for them.
    static const char* kContact[kStatusPerUnit] = {"TRIP_A",     "TRIP_B",     "TRIP_C",     "TRIP_ABC",
                                                   "BRK_A_OPEN", "BRK_B_OPEN", "BRK_C_OPEN", "RECLOSE"};
    static const char* kRole[kStatusPerUnit] = {"Jump_A", "Jump_B", "Jump_C", "Jump_ABC",
                                                "Normal", "Normal", "Normal", "Close_Break"};
    static const int kRoleCode[kStatusPerUnit] = {25, 26, 27, 28, 51, 51, 51, 29};
    for (size_t k = 0; k < rec.units.size(); ++k) {
        const UnitOrigin o = origin[k];
        const SystemSpec& sys = station.setups[static_cast<size_t>(o.bus)].system;
        // A main line always gets its contacts. A feeder that does not ask for them keeps an empty
        // statusChannels list.
        if (o.unit > 0 && !sys.feeders[static_cast<size_t>(o.unit - 1)].statusChannels) continue;
        for (int c = 0; c < kStatusPerUnit; ++c) {
            StatusChannelData s;
            s.name = rec.units[k].name + "_" + kContact[c];
            s.unitNumber = static_cast<int>(k) + 1;
            s.contact = c;
            const bool breaker = c >= kBreakerA && c <= kBreakerC;
            // Breaker contacts take their role from the recorder settings, the other contacts from
            // the tables.
            s.roleText = breaker ? r.breakerRoleText : kRole[c];
            s.roleCode = breaker ? r.breakerRoleCode : kRoleCode[c];
            rec.status.push_back(s);
            rec.units[k].statusChannels.push_back(static_cast<int>(rec.status.size()));
        }
    }

    // Sample every channel.
    const int n = rec.SampleCount();
    const size_t na = rec.analog.size();
    // Kept as floating point until the loop is done, because Quantise needs each channel's peak
    // before it can convert a single sample.
    std::vector<std::vector<double>> values(na, std::vector<double>(n));
    std::vector<std::vector<double>> q(static_cast<size_t>(busCount));
    for (int bus = 0; bus < busCount; ++bus)
        q[static_cast<size_t>(bus)].resize(station.scenarios[static_cast<size_t>(bus)].QuantityCount());
    std::vector<Scenario::Cursor> cursors(static_cast<size_t>(busCount));
    // The far end uses a shifted seed; with the same one, both recorders would draw the same noise
    // sequence.
    Gaussian noise(r.noise.seed + (in.remote ? 0x9E3779B9u : 0u));
    const bool primary = r.primaryValues;
    for (int i = 0; i < n; ++i) {
        // Back to scenario time, so both recorders see the same event at the same instant whatever
        // their start offsets.
        const double t = rec.times[i] + offset;
        for (int bus = 0; bus < busCount; ++bus)
            station.scenarios[static_cast<size_t>(bus)].Values(t, &cursors[static_cast<size_t>(bus)],
                                                               q[static_cast<size_t>(bus)].data());
        for (size_t c = 0; c < na; ++c) {
            const ChannelSource& s = sources[c];
            const std::vector<double>& qb = q[static_cast<size_t>(s.bus)];
            double v = 0;
            for (int k = 0; k < s.count; ++k) v += qb[s.q[k]];
            v /= s.ratio;  // secondary
            // Draws are made sample by sample in channel order, and a channel without noise draws
            // none. Adding a channel or setting one noise level to zero therefore changes the
            // noise on other channels too. A residual channel gets its own draw, so it is not the
            // exact sum of the recorded phases.
            if (s.noiseStd > 0) v += s.noiseStd * noise.Next();
            values[c][i] = primary ? v * s.ratio : v;
        }
        for (StatusChannelData& s : rec.status) {
            const UnitOrigin o = origin[static_cast<size_t>(s.unitNumber - 1)];
            const Scenario& osc = station.scenarios[static_cast<size_t>(o.bus)];
            const int v = in.remote ? osc.RemoteStatus(s.contact, t) : osc.LocalStatus(o.unit, s.contact, t);
            // One entry per sample, so state stays as long as rec.times.
            s.state.push_back(static_cast<uint8_t>(v));
        }
    }
    for (size_t c = 0; c < na; ++c) {
        const ChannelSource& s = sources[c];
        const AnalogChannel& ch = rec.analog[c];
        // Nominal peak in the units the values were stored in, which is why it is scaled by the
        // ratio for a primary recording.
        double nominal =
            ch.voltage ? ch.secondary / std::sqrt(3.0) * std::sqrt(2.0) : ch.secondary * std::sqrt(2.0);
        if (primary) nominal *= s.ratio;
        Quantise(&rec.analog[c], values[c], nominal, r);
    }

    // Time stamps: first sample, and the trigger at fault inception (or at the first sample).
    // Both recorders keep civil time; the far one starts at its own offset and has its own clock error.
    const RecorderSpec& lr = setup.recorder;
    const int64_t localStart =
        (DaysFromCivil(lr.year, lr.month, lr.day) * 86400 + lr.hour * 3600 + lr.minute * 60 + lr.second) *
            1000000 +
        lr.microsecond;
    const double clockError = in.remote ? setup.remote.clockErrorUs : 0.0;
    // The clock error moves only the time stamps, not the samples: an offset of 2.5 ms and an
    // error of 300 us put the far start 2800 us after the local one.
    rec.startUs = localStart + static_cast<int64_t>(std::llround(offset * 1e6 + clockError));
    const double inception = sc.Times().inception;
    // Built on startUs, so it carries the same clock error. With an offset of 0.02 s and inception
    // at 0.1 s, the trigger is 80000 us after the start; an inception before the first sample puts
    // it at the start.
    rec.triggerUs =
        rec.startUs +
        (inception >= offset ? static_cast<int64_t>(std::llround((inception - offset) * 1e6)) : 0);

    // Start channel of the .ext action block: the first faulted phase current of the faulted unit.
    const int fu = in.remote ? (sc.FaultedUnit() == 0 ? 0 : -1) : station.FaultedUnit();
    if (fu >= 0) {
        const FaultPhases ph = PhasesOf(setup.fault.type);
        const bool on[3] = {ph.a, ph.b, ph.c};
        // A phase whose current is not recorded yields 0, so the search goes on to the next
        // faulted phase.
        for (int p = 0; p < 3 && rec.startChannel == 0; ++p)
            if (on[p]) rec.startChannel = rec.units[fu].currentChannels[p];
    }
    return rec;
}

}  // namespace

// Zero of either sign, infinities and NaN all become "0". With 6 digits, 1234567 becomes
// 1.23457e+06 and 0.05 stays 0.05. digits must leave room in the 64 characters for sign, point and
// exponent.
std::string FormatNumber(double v, int digits) {
    if (v == 0.0 || !std::isfinite(v)) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    return std::string(buf, res.ptr);
}

// Checks the fault against the network before building a scenario, since the distances and feeder
// indices are used without further tests afterwards. Recorder settings are checked later, in
// BuildRecorder, and those of the far end only when it is enabled.
Recording Synthesise(const SimSetup& setup) {
    const int busCount = BusCount(setup);
    // Applies even with the fault disabled, because fault.bus also picks the bus whose scenario
    // sets the duration and trigger.
    if (setup.fault.bus < 0 || setup.fault.bus >= busCount) throw std::invalid_argument("no such bus");
    if (setup.remote.enabled && setup.fault.bus != 0)
        throw std::invalid_argument("the far end records the first bus's main line: fault it there");
    Station station;
    station.faultedBus = setup.fault.bus;
    for (int b = 0; b < busCount; ++b) {
        station.setups.push_back(BusSetup(setup, b));
        if (station.setups.back().system.line.lengthKm <= 0)
            throw std::invalid_argument("line length must be positive");
    }
    // Refers into station.setups, so no element may be added to that vector from here on.
    const SimSetup& faulted = station.setups[static_cast<size_t>(setup.fault.bus)];
    const SystemSpec& sys = faulted.system;
    // Both ends of the line are accepted: distance 0 and the full length are valid.
    if (setup.fault.enabled && setup.fault.place == FaultPlace::Line &&
        (setup.fault.distanceKm < 0 || setup.fault.distanceKm > sys.line.lengthKm))
        throw std::invalid_argument("fault distance outside the line");
    if (setup.fault.enabled && setup.fault.place == FaultPlace::Feeder) {
        const int k = setup.fault.feederIndex;
        if (k < 0 || k >= static_cast<int>(sys.feeders.size())) throw std::invalid_argument("no such feeder");
        if (setup.fault.distanceKm < 0 || setup.fault.distanceKm > sys.feeders[k].line.lengthKm)
            throw std::invalid_argument("fault distance outside the feeder");
        // A phase without a current transformer is treated as absent from the feeder, so a fault
        // may not involve it.
        const MissingPhase m = sys.feeders[k].missing;
        const FaultPhases ph = PhasesOf(setup.fault.type);
        if ((m == MissingPhase::A && ph.a) || (m == MissingPhase::B && ph.b) ||
            (m == MissingPhase::C && ph.c))
            throw std::invalid_argument("fault on a phase the feeder does not have");
    }
    if (setup.fault.enabled && setup.fault.place == FaultPlace::BeyondFarBus && setup.fault.distanceKm < 0)
        throw std::invalid_argument("fault distance beyond the far bus must not be negative");
    if (setup.fault.resistanceOhm < 0 || setup.fault.groundOhm < 0)
        throw std::invalid_argument("fault resistance must not be negative");
    if (setup.fault.enabled && setup.fault.evolveMs > 0) {
        const FaultPhases first = PhasesOf(setup.fault.type), later = PhasesOf(setup.fault.evolvesTo);
        // The later type must keep each phase and the ground of the first and differ from it: AN
        // to ABN passes, AN to AB fails because the ground is lost, and AN to AN fails because
        // nothing changes.
        if ((first.a && !later.a) || (first.b && !later.b) || (first.c && !later.c) ||
            (first.ground && !later.ground) ||
            PhaseCode(setup.fault.type) == PhaseCode(setup.fault.evolvesTo))
            throw std::invalid_argument("an evolving fault's later type must add phases to the first");
    }
    if (setup.fault.enabled && setup.fault.second.enabled) {
        // The second fault's feeder index and distances refer to the same bus as the first fault.
        const SecondFaultSpec& f2 = setup.fault.second;
        if (f2.resistanceOhm < 0) throw std::invalid_argument("fault resistance must not be negative");
        if (f2.place == FaultPlace::Line && (f2.distanceKm < 0 || f2.distanceKm > sys.line.lengthKm))
            throw std::invalid_argument("second fault's distance outside the line");
        if (f2.place == FaultPlace::BeyondFarBus && f2.distanceKm < 0)
            throw std::invalid_argument("second fault's distance beyond the far bus must not be negative");
        if (f2.place == FaultPlace::Feeder) {
            const int k = f2.feederIndex;
            if (k < 0 || k >= static_cast<int>(sys.feeders.size()))
                throw std::invalid_argument("second fault on a feeder that does not exist");
            if (f2.distanceKm < 0 || f2.distanceKm > sys.feeders[k].line.lengthKm)
                throw std::invalid_argument("second fault's distance outside the feeder");
            const MissingPhase m = sys.feeders[k].missing;
            const FaultPhases ph = PhasesOf(f2.type);
            if ((m == MissingPhase::A && ph.a) || (m == MissingPhase::B && ph.b) ||
                (m == MissingPhase::C && ph.c))
                throw std::invalid_argument("second fault on a phase the feeder does not have");
        }
    }

    for (const SimSetup& b : station.setups) station.scenarios.emplace_back(b);
    // Taken only after the loop has added all scenarios, because growth of the vector would
    // invalidate the reference.
    const Scenario& sc = station.scenarios[static_cast<size_t>(setup.fault.bus)];
    Recording out;
    out.local = BuildRecorder(BuildInput{&setup, &station, false});
    out.hasRemote = setup.remote.enabled;
    if (out.hasRemote) out.remote = BuildRecorder(BuildInput{&setup, &station, true});

    RecordingTruth& t = out.truth;
    const FaultSpec& f = setup.fault;
    t.type = f.type;
    t.phaseCode = f.enabled ? PhaseCode(f.type) : 0;
    t.summaryCode = f.enabled ? SummaryCode(f.type) : 0;
    t.place = f.place;
    // The faulted unit among the units of its own bus (0 its main line) and among all units.
    const int busUnit = sc.FaultedUnit();
    t.faultedUnit = station.FaultedUnit();
    // The index counts over all buses and matches the unit order of the local recording, whereas
    // busUnit below counts within the faulted bus and indexes its feeders.
    if (t.faultedUnit >= 0) t.faultedUnitName = out.local.units[t.faultedUnit].name;
    // From the local bus along the main line: past the far bus for a fault beyond it.
    t.distanceKm = f.place == FaultPlace::LocalBus       ? 0.0
                   : f.place == FaultPlace::BeyondFarBus ? sys.line.lengthKm + f.distanceKm
                                                         : f.distanceKm;
    // busUnit is 0 for the main line and negative when no unit is faulted; both cases take the
    // main line's length.
    t.lineLengthKm = busUnit > 0 ? sys.feeders[busUnit - 1].line.lengthKm : sys.line.lengthKm;
    t.resistanceOhm = f.resistanceOhm;
    t.evolving = f.enabled && f.evolveMs > 0;
    t.laterType = t.evolving ? f.evolvesTo : f.type;
    t.crossCountry = f.enabled && f.second.enabled;
    if (t.crossCountry) {
        t.secondType = f.second.type;
        t.secondPlace = f.second.place;
        t.secondDistanceKm = f.second.place == FaultPlace::LocalBus ? 0.0
                             : f.second.place == FaultPlace::BeyondFarBus
                                 ? sys.line.lengthKm + f.second.distanceKm
                                 : f.second.distanceKm;
    }
    t.times = sc.Times();
    const double tf = t.times.inception;
    t.inceptionMs = 0.0;
    // Inception at 0.1 s and clearing at 0.16 s give 60 ms; -1 means that one of the two did not
    // happen.
    t.clearMs = t.times.clear >= 0 && tf >= 0 ? (t.times.clear - tf) * 1e3 : -1;
    t.evolutionMs = t.times.evolution >= 0 && tf >= 0 ? (t.times.evolution - tf) * 1e3 : -1;
    // Locates the events in one recording. All of them come from t.times in scenario time, so
    // t.times must be set first, and the offset moves them onto that recorder's axis.
    auto fill = [&](const RecorderData& rec, double offset, EndTruth* e) {
        const EventTimes& x = t.times;
        e->inception = PositionOf(rec, x.inception, offset);
        e->evolution = PositionOf(rec, x.evolution, offset);
        e->clear = PositionOf(rec, x.clear, offset);
        e->reclose = PositionOf(rec, x.reclose, offset);
        e->secondInception = PositionOf(rec, x.secondInception, offset);
        e->secondClear = PositionOf(rec, x.secondClear, offset);
        // Stays 0 when the inception is not in this recording.
        if (e->inception.segment >= 0) e->faultSegmentRateHz = rec.segments[e->inception.segment].rateHz;
    };
    fill(out.local, 0.0, &t.local);
    if (out.hasRemote) fill(out.remote, setup.remote.startOffsetMs * 1e-3, &t.remote);

    const LineSpec& line = busUnit > 0 ? sys.feeders[busUnit - 1].line : sys.line;
    t.z1PerKm = Cx(line.r1, line.x1);
    t.z0PerKm = Cx(line.r0, line.x0);
    // Zero-sequence compensation factor: Z1 = j0.4 and Z0 = j1.2 ohm per km give 0.8 / 1.2 =
    // 0.667. Z1 must not be zero.
    t.k0 = (t.z0PerKm - t.z1PerKm) / (3.0 * t.z1PerKm);
    t.vtRatio = faulted.recorder.vtPrimary / faulted.recorder.vtSecondary;
    t.ctRatio = line.ctPrimary / line.ctSecondary;
    t.apparentPrimary = t.distanceKm * t.z1PerKm;
    // Secondary voltage is primary divided by vtRatio and secondary current is primary divided by
    // ctRatio, so the impedance scales by their quotient: 22 ohm with a CT ratio of 800 and a VT
    // ratio of 2200 gives 8 ohm.
    t.apparentSecondary = t.apparentPrimary * t.ctRatio / t.vtRatio;
    t.secondaryReactance = t.apparentSecondary.imag();
    t.remoteApparentPrimary = (sys.line.lengthKm - f.distanceKm) * t.z1PerKm;
    t.prefaultVoltage = sc.Prefault().localBus;
    t.prefaultCurrent = sc.Prefault().unitCurrent[0];
    // Without fault currents in the scenario, the fault phasors keep their zero defaults.
    if (!sc.Fault().unitCurrent.empty()) {
        t.faultVoltage = sc.Fault().localBus;
        // A busUnit of -1 is raised to 0, so a fault on no unit reports the main line's current.
        t.faultCurrent = sc.Fault().unitCurrent[std::max(0, busUnit)];
        t.remoteFaultVoltage = sc.Fault().remoteBus;
        t.remoteFaultCurrent = sc.Fault().remoteCurrent;
        t.faultPointCurrent = sc.Fault().faultCurrent;
    }
    return out;
}

}  // namespace velkorn::sim
