/*
 * Turns settings given as key = value text into fields of a SimSetup, and writes the known truth
 * about a recording as text. ApplySettingsText splits the lines and hands each pair to
 * ApplySetting, which sends bus<k>. and feeder<k>. keys down their own paths and looks the rest up
 * in one static table of setters; SettingHelp prints that same table. Settings act at once and in
 * order: a later value replaces an earlier one, and keys such as buses and fleet copy or replace
 * what has been set so far. Bad keys and values end in std::invalid_argument.
 */
#include "sim/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "sim/fleet.h"

namespace velkorn::sim {

namespace {

// Cuts white space at both ends; text of nothing but spaces gives an empty string. The cast is
// needed because isspace is undefined for negative char values, which UTF-8 names contain where
// char is signed.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

double Num(const std::string& key, const std::string& v) {
    double d = 0;
    const std::string t = Trim(v);
    const char* b = t.data();
    // from_chars takes no leading plus sign, so it is stepped over here. It ignores the locale, so
    // the decimal separator is a point everywhere.
    if (!t.empty() && *b == '+') ++b;
    const auto r = std::from_chars(b, t.data() + t.size(), d);
    // The number must use up the whole text: 20ms stops before the m and is refused, as are an
    // empty value and one out of range for a double.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw std::invalid_argument(key + ": not a number: " + v);
    return d;
}

int Int(const std::string& key, const std::string& v) {
    const double d = Num(key, v);
    // Values go through Num first, so 5.0 and 1e3 pass as 5 and 1000, while 2.5 differs from its
    // truncated value and throws.
    if (d != static_cast<double>(static_cast<long long>(d)))
        throw std::invalid_argument(key + ": not an integer: " + v);
    return static_cast<int>(d);
}

bool Bool(const std::string& key, const std::string& v) {
    const std::string t = Lower(Trim(v));
    if (t == "1" || t == "yes" || t == "true" || t == "on") return true;
    if (t == "0" || t == "no" || t == "false" || t == "off") return false;
    throw std::invalid_argument(key + ": expected yes or no: " + v);
}

// "1200/1" style transformer ratings.
void Ratio(const std::string& key, const std::string& v, double* primary, double* secondary) {
    // Splits at the first slash. Num trims each half, so 1200 / 1 works too, and with a second
    // slash the remainder, such as 1/5, is refused as a number.
    const size_t slash = v.find('/');
    if (slash == std::string::npos) throw std::invalid_argument(key + ": expected primary/secondary: " + v);
    *primary = Num(key, v.substr(0, slash));
    *secondary = Num(key, v.substr(slash + 1));
    if (*primary <= 0 || *secondary <= 0) throw std::invalid_argument(key + ": ratings must be positive");
}

// "5000:600,1000:0" sampling segments: rate and sample count, 0 = to the end.
std::vector<RateSegment> Segments(const std::string& key, const std::string& v) {
    std::vector<RateSegment> out;
    std::stringstream ss(v);
    std::string item;
    // For 5000:600,1000:0 the loop gives two segments, 5000 Hz for 600 samples and then 1000 Hz to
    // the end. An empty item between two commas fails in Num, while a comma at the very end adds
    // no segment.
    while (std::getline(ss, item, ',')) {
        const size_t colon = item.find(':');
        RateSegment s;
        s.rateHz = Num(key, colon == std::string::npos ? item : item.substr(0, colon));
        // A rate without a colon counts as 0 samples, so a bare 4000 keeps that rate to the end of
        // the recording.
        s.samples = colon == std::string::npos ? 0 : Int(key, item.substr(colon + 1));
        out.push_back(s);
    }
    if (out.empty()) throw std::invalid_argument(key + ": no segment");
    return out;
}

MissingPhase Missing(const std::string& key, const std::string& v) {
    const std::string t = Lower(Trim(v));
    if (t == "none" || t.empty()) return MissingPhase::None;
    if (t == "a") return MissingPhase::A;
    if (t == "b") return MissingPhase::B;
    if (t == "c") return MissingPhase::C;
    throw std::invalid_argument(key + ": expected none, a, b or c: " + v);
}

// "2026-03-15 10:20:30.5" or "2026-03-15T10:20:30".
void StartTime(const std::string& key, const std::string& v, RecorderSpec* r) {
    int y, mo, d, h, mi;
    double s;
    std::string t = v;
    // With the T turned into a space, one sscanf format reads both notations.
    std::replace(t.begin(), t.end(), 'T', ' ');
    // Catches anything after the seconds: with it sscanf returns 7 instead of 6 and the value is
    // refused, so 10:20:30Z does not pass.
    char tail;
    if (std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%lf%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        throw std::invalid_argument(key + ": expected YYYY-MM-DD hh:mm:ss.ffffff: " + v);
    r->year = y;
    r->month = mo;
    r->day = d;
    r->hour = h;
    r->minute = mi;
    // Splits the seconds into whole seconds and microseconds: 30.5 becomes 30 and 500000. The
    // added 0.5 rounds to the nearest microsecond, since the difference of two doubles can fall
    // just below a whole number.
    r->second = static_cast<int>(s);
    r->microsecond = static_cast<int64_t>((s - r->second) * 1e6 + 0.5);
}

using Setter = std::function<void(SimSetup*, const std::string& key, const std::string& v)>;
// One setting. The setter gets the key as well as the value so that its error messages can name
// the key; help is the text SettingHelp prints, and it points to a string literal that needs no
// owner.
struct Entry {
    Setter set;
    const char* help;
};

// Registers the keys of one source under prefix p. The member pointer selects the source within
// whatever SimSetup the setter is later given, so the same table entry also works on the scratch
// setup that ApplySetting builds for a bus.
void SourceKeys(std::map<std::string, Entry>& m, const std::string& p, SourceSpec SystemSpec::*src) {
    m[p + ".emf"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).emfPu = Num(k, v); },
                     "EMF, per unit"};
    m[p + ".angle"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).angleDeg = Num(k, v); },
                       "EMF angle, degrees"};
    m[p + ".r1"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).r1 = Num(k, v); }, "R1, ohm"};
    m[p + ".x1"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).x1 = Num(k, v); }, "X1, ohm"};
    m[p + ".r0"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).r0 = Num(k, v); }, "R0, ohm"};
    m[p + ".x0"] = {[src](SimSetup* s, auto& k, auto& v) { (s->system.*src).x0 = Num(k, v); }, "X0, ohm"};
}

// Registers the line keys under prefix p. The line is looked up through the callback when a setter
// runs, not when it is registered, so one set of keys serves the main line of any SimSetup and,
// through ApplySetting, a single feeder's line. A key added here becomes valid for both.
void LineKeys(std::map<std::string, Entry>& m, const std::string& p,
              std::function<LineSpec*(SimSetup*)> line) {
    m[p + ".name"] = {[line](SimSetup* s, auto&, auto& v) { line(s)->name = Trim(v); },
                      "name (UTF-8, written as GBK)"};
    m[p + ".length"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->lengthKm = Num(k, v); },
                        "length, km"};
    m[p + ".r1"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->r1 = Num(k, v); }, "R1, ohm/km"};
    m[p + ".x1"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->x1 = Num(k, v); }, "X1, ohm/km"};
    m[p + ".r0"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->r0 = Num(k, v); }, "R0, ohm/km"};
    m[p + ".x0"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->x0 = Num(k, v); }, "X0, ohm/km"};
    m[p + ".c1"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->c1 = Num(k, v); },
                    "C1, uF/km (0 = none)"};
    m[p + ".c0"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->c0 = Num(k, v); },
                    "C0, uF/km (0 = 0.6 C1)"};
    m[p + ".distributed"] = {[line](SimSetup* s, auto& k, auto& v) { line(s)->distributed = Bool(k, v); },
                             "yes: the line with C1 as distributed parameters (exact equivalent pi)"};
    m[p + ".ct"] = {
        [line](SimSetup* s, auto& k, auto& v) { Ratio(k, v, &line(s)->ctPrimary, &line(s)->ctSecondary); },
        "CT ratings, e.g. 1200/1"};
}

// The prefix is used as it stands, without the dot that LineKeys adds: an empty prefix gives vt
// and the prefix "remote." gives remote.vt. Both recorders of a SimSetup take the same keys in
// this way.
void RecorderKeys(std::map<std::string, Entry>& m, const std::string& p,
                  std::function<RecorderSpec*(SimSetup*)> rec) {
    m[p + "station"] = {[rec](SimSetup* s, auto&, auto& v) { rec(s)->station = Trim(v); }, "station name"};
    m[p + "recorder"] = {[rec](SimSetup* s, auto&, auto& v) { rec(s)->recorderId = Trim(v); }, "recorder id"};
    m[p + "revision"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->revision = Int(k, v); },
                         "1991, 1999 or 2013 (binary32, float32 and cff write 2013)"};
    m[p + "format"] = {
        [rec](SimSetup* s, auto& k, auto& v) {
            const std::string t = Lower(Trim(v));
            if (t == "ascii")
                rec(s)->format = DataFormat::Ascii;
            else if (t == "binary")
                rec(s)->format = DataFormat::Binary;
            else if (t == "binary32")
                rec(s)->format = DataFormat::Binary32;
            else if (t == "float32")
                rec(s)->format = DataFormat::Float32;
            else
                throw std::invalid_argument(k + ": expected ascii, binary, binary32 or float32");
        },
        "ascii, binary, binary32 or float32 (the last two COMTRADE 2013)"};
    m[p + "cff"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->combinedFile = Bool(k, v); },
                    "one combined file .cff (COMTRADE 2013) instead of .CFG, .dat and .inf"};
    m[p + "rates"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->segments = Segments(k, v); },
                      "segments rate:samples,..., last count 0 = to the end (e.g. 5000:600,1000:0)"};
    m[p + "timemult"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->timeMultiplier = Num(k, v); },
                         "time multiplier (1999)"};
    m[p + "timestamps"] = {[rec](SimSetup* s, auto& k, auto& v) {
                               const std::string t = Trim(v);
                               if (t == "first")
                                   rec(s)->triggerRelativeTimes = false;
                               else if (t == "trigger")
                                   rec(s)->triggerRelativeTimes = true;
                               else
                                   throw std::invalid_argument(k + ": expected first or trigger");
                           },
                           "time stamps count from the first sample (first) or the trigger (trigger)"};
    m[p + "primary"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->primaryValues = Bool(k, v); },
                        "samples in primary units (1999)"};
    m[p + "vt"] = {
        [rec](SimSetup* s, auto& k, auto& v) { Ratio(k, v, &rec(s)->vtPrimary, &rec(s)->vtSecondary); },
        "VT ratings, V, e.g. 220000/100"};
    m[p + "residual"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->recordResidual = Bool(k, v); },
                         "record 3U0 and 3I0 channels"};
    m[p + "inf"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->infVersion = Int(k, v); },
                    ".inf version 1 or 2, 0 = none"};
    m[p + "ext"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->writeExt = Bool(k, v); },
                    "write a .ext file"};
    m[p + "dmf"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->writeDmf = Bool(k, v); },
                    "write the grid's channel model (.dmf)"};
    m[p + "ext.version"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->extVersion = Int(k, v); },
                            ".ext version (4 or more; 6 adds the capacitance switch)"};
    m[p + "ext.prescaled"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->extPrescaled = Bool(k, v); },
                              ".ext second line YES"};
    m[p + "startreason"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->startReason = Int(k, v); },
                            ".ext start reason code"};
    m[p + "breaker.role"] = {[rec](SimSetup* s, auto&, auto& v) { rec(s)->breakerRoleText = Trim(v); },
                             ".inf role text of the breaker-open contacts (default Normal)"};
    m[p + "breaker.rolecode"] = {
        [rec](SimSetup* s, auto& k, auto& v) { rec(s)->breakerRoleCode = Int(k, v); },
        ".ext role code of the breaker-open contacts (default 51)"};
    m[p + "crlf"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->crlf = Bool(k, v); }, "CR LF line ends"};
    m[p + "fullscale"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->countsFullScale = Int(k, v); },
                          "largest raw count of a channel"};
    m[p + "offset"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->offsetCounts = Int(k, v); },
                       "raw zero offset in counts (b = -offset * a)"};
    m[p + "noise.v"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->noise.voltageStd = Num(k, v); },
                        "voltage noise, fraction of nominal peak"};
    m[p + "noise.i"] = {[rec](SimSetup* s, auto& k, auto& v) { rec(s)->noise.currentStd = Num(k, v); },
                        "current noise, fraction of rated peak"};
    // Read with Num rather than Int, whose int result commonly ends at 2147483647, so seeds over
    // the full range of uint32_t up to 4294967295 can be given. A fraction is cut off.
    m[p + "seed"] = {
        [rec](SimSetup* s, auto& k, auto& v) { rec(s)->noise.seed = static_cast<uint32_t>(Num(k, v)); },
        "noise seed"};
}

constexpr int kMaxBuses = 32;  // voltage groups a recorder configuration holds

// Further buses: a new bus copies the first bus's system and voltage transformer, with its own
// name and its lines named after it, so that every unit of the recording has its own name.
void SetBusCount(SimSetup* s, const std::string& key, int n) {
    // The message spells out the limit, so it has to change together with kMaxBuses. The first bus
    // cannot be removed, hence the lower limit of 1.
    if (n < 1 || n > kMaxBuses) throw std::invalid_argument(key + ": 1 to 32 buses");
    while (BusCount(*s) > n) s->buses.pop_back();
    while (BusCount(*s) < n) {
        const int k = BusCount(*s) + 1;
        const std::string prefix = "B" + std::to_string(k) + "_";
        BusSpec b;
        b.name = "BUS" + std::to_string(k);
        // A snapshot: later changes to the first bus do not reach this one, so the order of the
        // keys matters. The names are prefixed on the copy, and with the first bus's line named L1
        // bus 2 gets B2_L1.
        b.system = s->system;
        b.system.line.name = prefix + b.system.line.name;
        for (FeederSpec& f : b.system.feeders) f.line.name = prefix + f.line.name;
        b.vtPrimary = s->recorder.vtPrimary;
        b.vtSecondary = s->recorder.vtSecondary;
        s->buses.push_back(b);
    }
}

// The keys of the first bus that bus<k>.KEY sets for bus k.
bool IsBusKey(const std::string& what) {
    // Prefix tests. The entry feeder has no dot so that it lets through both feeders and
    // feeder3.load. A wrong name after the prefix, as in line.foo, passes here and is refused
    // later by ApplySetting.
    for (const char* p : {"source1.", "source2.", "line.", "feeder"})
        if (what.rfind(p, 0) == 0) return true;
    return what == "kv" || what == "vt";
}

const std::map<std::string, Entry>& Table() {
    // Built once, on the first call, and shared from then on; C++ makes that first call
    // thread-safe. std::map keeps the keys sorted, so the help comes out in key order whatever the
    // order below.
    static const std::map<std::string, Entry> table = [] {
        std::map<std::string, Entry> m;
        m["kv"] = {[](SimSetup* s, auto& k, auto& v) { s->system.nominalKv = Num(k, v); },
                   "nominal kV (phase to phase)"};
        m["freq"] = {[](SimSetup* s, auto& k, auto& v) { s->system.frequencyHz = Num(k, v); },
                     "system frequency, Hz"};
        SourceKeys(m, "source1", &SystemSpec::local);
        SourceKeys(m, "source2", &SystemSpec::remote);
        LineKeys(m, "line", [](SimSetup* s) { return &s->system.line; });
        m["line.ctmissing"] = {[](SimSetup* s, auto& k, auto& v) { s->system.lineMissingCt = Missing(k, v); },
                               "main line phase (a, b, c) whose CT is not installed: the channel is left "
                               "out, the conductor kept"};
        m["line.kind"] = {[](SimSetup* s, auto& k, auto& v) { s->system.lineExtKind = Int(k, v); },
                          "main line's .ext unit kind (1 line, 8 two-phase unit)"};
        m["feeders"] = {[](SimSetup* s, auto& k, auto& v) {
                            const int n = Int(k, v);
                            if (n < 0 || n > 40) throw std::invalid_argument(k + ": 0 to 40 feeders");
                            // Feeders within the new number keep their settings; a smaller number
                            // drops feeders from the end.
                            s->system.feeders.resize(n);
                            // A feeder still named L1 is named after its place, one up, which
                            // leaves L1 to the main line: feeder 1 becomes L2 and feeder 2 becomes
                            // L3. Feeders with other names are left alone.
                            for (int i = 0; i < n; ++i)
                                if (s->system.feeders[i].line.name == "L1")
                                    s->system.feeders[i].line.name = "L" + std::to_string(i + 2);
                        },
                        "number of load feeders on the local bus"};
        m["fault"] = {[](SimSetup* s, auto& k, auto& v) {
                          const std::string t = Lower(Trim(v));
                          // The word none switches the fault off but keeps its type, place and
                          // resistances, so naming a type later brings it back with them.
                          if (t == "none") {
                              s->fault.enabled = false;
                              return;
                          }
                          FaultType ft;
                          if (!ParseFaultType(v, &ft))
                              throw std::invalid_argument(k + ": unknown fault type " + v);
                          s->fault.enabled = true;
                          s->fault.type = ft;
                      },
                      "fault type AN BN CN AB BC CA ABN BCN CAN ABC ABCN, or none"};
        // A second name for the same setter. It copies the entry, so it has to come after fault is
        // filled in; before that it would copy an empty function.
        m["fault.type"] = m["fault"];
        m["fault.place"] = {[](SimSetup* s, auto& k, auto& v) {
                                const std::string t = Lower(Trim(v));
                                if (t == "line")
                                    s->fault.place = FaultPlace::Line;
                                else if (t == "feeder")
                                    s->fault.place = FaultPlace::Feeder;
                                else if (t == "bus")
                                    s->fault.place = FaultPlace::LocalBus;
                                else if (t == "beyond")
                                    s->fault.place = FaultPlace::BeyondFarBus;
                                else
                                    throw std::invalid_argument(k + ": expected line, feeder, bus or beyond");
                            },
                            "line, feeder (reverse), bus (reverse) or beyond (fault.km past the far bus)"};
        // Stored 0-based: feeder 1 becomes index 0, which Scenario reports as unit 1 because unit
        // 0 is the main line.
        m["fault.feeder"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.feederIndex = Int(k, v) - 1; },
                             "faulted feeder, 1-based"};
        m["fault.bus"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.bus = Int(k, v) - 1; },
                          "bus of the faulted line or feeder, 1-based (see buses)"};
        m["buses"] = {[](SimSetup* s, auto& k, auto& v) { SetBusCount(s, k, Int(k, v)); },
                      "number of buses, each with its own voltage channels; a new bus k copies the "
                      "first bus as set so far, its lines named Bk_<name> (then bus<k>.* keys)"};
        m["fleet"] = {[](SimSetup* s, auto& k, auto& v) {
                          FleetShape shape;
                          shape.units = Int(k, v);
                          if (shape.units < 1 || shape.units > 50)
                              throw std::invalid_argument(k + ": 1 to 50 units");
                          // FleetSetup sees the format set up to now; a format key further down
                          // changes the recorder but not the fleet built here.
                          shape.format = s->recorder.format;
                          const SimSetup f = FleetSetup(shape);
                          // Copied field by field, so what is not listed here stays as it was,
                          // such as the timing, the remote recorder and the station name. Keys
                          // given after fleet can refine the result.
                          s->system = f.system;
                          s->buses = f.buses;
                          s->fault = f.fault;
                          s->recorder.segments = f.recorder.segments;
                          s->recorder.vtPrimary = f.recorder.vtPrimary;
                          s->recorder.vtSecondary = f.recorder.vtSecondary;
                      },
                      "a station of this many line units, 7 per bus (21: 96 analog and 64 status channels), "
                      "40,000 samples at 4 kHz, the second bus's main line faulted; replaces the system, "
                      "buses, fault and sampling set so far"};
        m["fault.km"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.distanceKm = Num(k, v); },
                         "distance from the local bus, km"};
        m["fault.rf"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.resistanceOhm = Num(k, v); },
                         "fault resistance Rf, ohm"};
        m["fault.rg"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.groundOhm = Num(k, v); },
                         "star point to ground resistance, ohm"};
        m["fault.permanent"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.permanent = Bool(k, v); },
                                "fault still there at reclosure"};
        // The time counts from inception. If the breakers have put a transient fault out before
        // it, this later event leaves the recorded time of the first extinction as it is.
        m["fault.selfclear"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.selfClearMs = Num(k, v); },
                                "fault goes out by itself after ms (0 = no)"};
        m["fault.evolve"] = {[](SimSetup* s, auto& k, auto& v) {
                                 FaultType ft;
                                 if (!ParseFaultType(v, &ft))
                                     throw std::invalid_argument(k + ": unknown fault type " + v);
                                 s->fault.evolvesTo = ft;
                                 // Supplies 20 ms when no positive time is set yet. A positive
                                 // time given before this key is kept and one given after it
                                 // replaces the default, so the two keys work in either order; a 0
                                 // has to come after, as here it would turn into 20.
                                 if (!(s->fault.evolveMs > 0)) s->fault.evolveMs = 20.0;
                             },
                             "an evolving fault: the later type it takes (with fault.evolve.ms; default 20)"};
        m["fault.evolve.ms"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.evolveMs = Num(k, v); },
                                "ms after inception at which the fault takes its later type (0 = never)"};
        m["cross"] = {[](SimSetup* s, auto& k, auto& v) {
                          const std::string t = Lower(Trim(v));
                          if (t == "none") {
                              s->fault.second.enabled = false;
                              return;
                          }
                          FaultType ft;
                          if (!ParseFaultType(v, &ft))
                              throw std::invalid_argument(k + ": unknown fault type " + v);
                          s->fault.second.enabled = true;
                          s->fault.second.type = ft;
                      },
                      "a cross-country fault: the type of a second fault elsewhere, on as long as the first "
                      "(e.g. BN), or none"};
        m["cross.place"] = {[](SimSetup* s, auto& k, auto& v) {
                                // Takes the same words as fault.place from a list of its own, so a
                                // new place has to be added to both.
                                const std::string t = Lower(Trim(v));
                                if (t == "line")
                                    s->fault.second.place = FaultPlace::Line;
                                else if (t == "feeder")
                                    s->fault.second.place = FaultPlace::Feeder;
                                else if (t == "bus")
                                    s->fault.second.place = FaultPlace::LocalBus;
                                else if (t == "beyond")
                                    s->fault.second.place = FaultPlace::BeyondFarBus;
                                else
                                    throw std::invalid_argument(k + ": expected line, feeder, bus or beyond");
                            },
                            "the second fault's place: line, feeder, bus or beyond (default beyond)"};
        m["cross.km"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.second.distanceKm = Num(k, v); },
                         "the second fault's distance along its place, km (default 10)"};
        m["cross.feeder"] = {
            [](SimSetup* s, auto& k, auto& v) { s->fault.second.feederIndex = Int(k, v) - 1; },
            "the second fault's feeder, 1-based"};
        m["cross.rf"] = {[](SimSetup* s, auto& k, auto& v) { s->fault.second.resistanceOhm = Num(k, v); },
                         "the second fault's resistance, ohm"};
        // With angle at 0 or more, the inception moves from here to the next instant with that
        // angle, less than one period later.
        m["prefault"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.prefaultMs = Num(k, v); },
                         "fault inception after the first sample, ms"};
        // The voltage is taken as a cosine, so 0 puts the fault at the positive peak of Va and 90
        // at its falling zero. Since 0 is a valid angle, it takes a negative value to switch the
        // choice off.
        m["angle"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.inceptionAngleDeg = Num(k, v); },
                      "inception at this angle of local Va, degrees (cosine reference; <0 = off)"};
        // With auto, a single phase to ground with reclose on trips one pole and other faults trip
        // three, so the result depends on the final values of fault and reclose, not on the order
        // of the keys. With single, the phases of the first fault type trip, even if there are
        // two. With none, no trip is scheduled.
        m["trip"] = {[](SimSetup* s, auto& k, auto& v) {
                         const std::string t = Lower(Trim(v));
                         if (t == "auto")
                             s->timing.tripMode = TripMode::Auto;
                         else if (t == "three")
                             s->timing.tripMode = TripMode::ThreePole;
                         else if (t == "single")
                             s->timing.tripMode = TripMode::SinglePole;
                         else if (t == "none")
                             s->timing.tripMode = TripMode::None;
                         else
                             throw std::invalid_argument(k + ": expected auto, three, single or none");
                     },
                     "auto, three, single or none"};
        m["trip.delay"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.tripDelayMs = Num(k, v); },
                           "protection operating time, ms"};
        // Acts for faults on the main line. At 0 the far end gets its trip command at the instant
        // of inception, so it takes a negative value to disable it.
        m["trip.remote"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.remoteTripDelayMs = Num(k, v); },
                            "remote protection operating time, ms (< 0: no remote trip)"};
        m["trip.reset"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.tripResetMs = Num(k, v); },
                           "trip contact drop-off after opening, ms"};
        m["breaker"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.breakerMs = Num(k, v); },
                        "trip command to contact parting, ms"};
        m["reclose"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.reclose = Bool(k, v); },
                        "auto-reclose on"};
        m["deadtime"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.deadTimeMs = Num(k, v); },
                         "last pole open to reclose command, ms"};
        m["close"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.closeMs = Num(k, v); },
                      "reclose command to pole closing, ms"};
        m["reclose.trip"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.recloseTripDelayMs = Num(k, v); },
                             "trip delay after reclosing onto the fault, ms"};
        // Used when duration is 0. The last event may be a contact dropping off, not just a
        // breaker operation.
        m["post"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.postMs = Num(k, v); },
                     "recorded after the last event, ms"};
        // Also ends the event search in Scenario: an event due after this time is not carried out.
        m["duration"] = {[](SimSetup* s, auto& k, auto& v) { s->timing.durationMs = Num(k, v); },
                         "fixed recording length, ms (0 = automatic)"};
        RecorderKeys(m, "", [](SimSetup* s) { return &s->recorder; });
        m["start"] = {[](SimSetup* s, auto& k, auto& v) { StartTime(k, v, &s->recorder); },
                      "first sample time YYYY-MM-DD hh:mm:ss.ffffff"};
        m["remote"] = {[](SimSetup* s, auto& k, auto& v) { s->remote.enabled = Bool(k, v); },
                       "also write the far end's recording"};
        RecorderKeys(m, "remote.", [](SimSetup* s) { return &s->remote.recorder; });
        m["remote.start"] = {[](SimSetup* s, auto& k, auto& v) { s->remote.startOffsetMs = Num(k, v); },
                             "far recorder's first sample after the local one, ms"};
        m["remote.clock"] = {[](SimSetup* s, auto& k, auto& v) { s->remote.clockErrorUs = Num(k, v); },
                             "far recorder's clock error, us"};
        m["remote.name"] = {[](SimSetup* s, auto&, auto& v) { s->remote.name = Trim(v); },
                            "the line's name at the far end"};
        return m;
    }();
    return table;
}

}  // namespace

void ApplySetting(SimSetup* setup, const std::string& rawKey, const std::string& value) {
    // The key is lowered but the value is passed on as typed, so names keep their case.
    const std::string key = Lower(Trim(rawKey));
    // Bus settings: bus<k>.<key of the first bus>, k from 2 up to the number of buses.
    if (key.rfind("bus", 0) == 0 && key.size() > 3 && std::isdigit(static_cast<unsigned char>(key[3]))) {
        // A digit must follow bus to get here, which leaves the key buses to the table at the end.
        const size_t dot = key.find('.');
        if (dot == std::string::npos) throw std::invalid_argument(key + ": unknown setting");
        const int k = Int(key, key.substr(3, dot - 3));
        // There is no bus1. form, because the plain keys set the first bus. A missing bus is not
        // created here, unlike a missing feeder below.
        if (k < 2 || k > BusCount(*setup))
            throw std::invalid_argument(key + ": bus number 2 to the number of buses (set buses first)");
        BusSpec& bus = setup->buses[static_cast<size_t>(k - 2)];
        const std::string what = key.substr(dot + 1);
        if (what == "name") {
            bus.name = Trim(value);
            return;
        }
        // Checked before the call below: a key like fault.km would succeed on the scratch setup
        // and then be lost, since just the system and the voltage transformer ratings are copied
        // back.
        if (!IsBusKey(what)) throw std::invalid_argument(key + ": unknown setting");
        // The bus is dressed as the first bus of a scratch setup, so the setters for plain keys
        // serve it unchanged. If the setting throws, the real bus has not been touched.
        SimSetup one;
        one.system = bus.system;
        one.recorder.vtPrimary = bus.vtPrimary;
        one.recorder.vtSecondary = bus.vtSecondary;
        const size_t before = one.system.feeders.size();
        // Goes one level deep at most, because IsBusKey lets no key through that starts with bus.
        ApplySetting(&one, what, value);
        // Feeders that the key added are named after the bus.
        for (size_t i = before; i < one.system.feeders.size(); ++i) {
            std::string& name = one.system.feeders[i].line.name;
            if (name == "L" + std::to_string(i + 2)) name = "B" + std::to_string(k) + "_" + name;
        }
        bus.system = one.system;
        bus.vtPrimary = one.recorder.vtPrimary;
        bus.vtSecondary = one.recorder.vtSecondary;
        return;
    }
    // Feeder settings: feeder<k>.<what>, k from 1; the feeder list grows as needed.
    if (key.rfind("feeder", 0) == 0 && key.size() > 6 && std::isdigit(static_cast<unsigned char>(key[6]))) {
        size_t dot = key.find('.');
        if (dot == std::string::npos) throw std::invalid_argument(key + ": unknown setting");
        const int k = Int(key, key.substr(6, dot - 6));
        if (k < 1 || k > 40) throw std::invalid_argument(key + ": feeder number 1 to 40");
        auto& fs = setup->system.feeders;
        // Gaps are filled: feeder4.load with one feeder present adds feeders 2, 3 and 4. The size
        // used for the name already counts the new feeder, so feeder 1 is L2, as with the feeders
        // key.
        while (static_cast<int>(fs.size()) < k) {
            fs.emplace_back();
            fs.back().line.name = "L" + std::to_string(fs.size() + 1);
        }
        // Taken after the list has grown, since emplace_back can move the elements. The lambda
        // below holds this reference and is gone before the function returns.
        FeederSpec& f = fs[k - 1];
        const std::string what = key.substr(dot + 1);
        if (what == "load")
            f.loadMw = Num(key, value);
        else if (what == "pf")
            f.powerFactor = Num(key, value);
        else if (what == "kind")
            f.extKind = Int(key, value);
        else if (what == "missing")
            f.missing = Missing(key, value);
        else if (what == "status")
            f.statusChannels = Bool(key, value);
        else {
            // Builds the line keys afresh for this one feeder under the dummy prefix x, so name,
            // length, r1 and the others of LineKeys need no second list. The callback ignores its
            // argument and returns this feeder's line.
            std::map<std::string, Entry> lineKeys;
            LineKeys(lineKeys, "x", [&f](SimSetup*) { return &f.line; });
            auto it = lineKeys.find("x." + what);
            if (it == lineKeys.end()) throw std::invalid_argument(key + ": unknown setting");
            it->second.set(setup, key, value);
        }
        return;
    }
    const auto& t = Table();
    auto it = t.find(key);
    if (it == t.end()) throw std::invalid_argument(key + ": unknown setting");
    it->second.set(setup, key, value);
}

void ApplySettingsText(SimSetup* setup, const std::string& text) {
    std::stringstream ss(text);
    std::string line;
    int n = 0;
    while (std::getline(ss, line)) {
        // Counts blank and comment lines too, so the number in the message matches what an editor
        // shows.
        ++n;
        const std::string t = Trim(line);
        // Trim has also removed the carriage return of a CR LF file. A # or ; makes a comment at
        // the start of a line; further on it is part of the value.
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        // The first equals sign separates, so a value may contain more of them.
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            throw std::invalid_argument("line " + std::to_string(n) + ": expected key = value");
        // Lines act one by one, so if one throws, the settings above it stay applied.
        ApplySetting(setup, t.substr(0, eq), t.substr(eq + 1));
    }
}

std::vector<std::string> SettingHelp() {
    std::vector<std::string> out;
    for (const auto& [k, e] : Table()) out.push_back(k + "\t" + e.help);
    // The numbered families are handled in ApplySetting and are not in the table, so their help is
    // written by hand and has to follow changes there.
    out.push_back(std::string("feeder<k>.name/.length/.r1/.x1/.r0/.x0/.c1/.c0/.ct\tfeeder k line data"));
    out.push_back(
        std::string("feeder<k>.load/.pf/.kind/.missing/.status\tfeeder k load MW, power factor, "
                    ".ext unit kind, missing phase, contacts recorded"));
    out.push_back(
        std::string("bus<k>.name, bus<k>.<key>\tbus k (2 up to buses): its name, and kv, vt, source1.*, "
                    "source2.*, line.*, feeders, feeder<j>.* as for the first bus"));
    return out;
}

std::string DescribeTruth(const RecordingTruth& t) {
    std::ostringstream o;
    // Times of events that did not happen are negative and print as a plain -1; scaled like the
    // others, the default would come out as -1000.
    auto ms = [](double s) { return s < 0 ? std::string("-1") : FormatNumber(s * 1e3, 8); };
    auto pos = [&](const char* name, const SamplePosition& p) {
        o << name << "=" << p.sample << " segment=" << p.segment << " position=" << p.position << "\n";
    };
    o << "# times in ms from the first local sample; sample positions 0-based (-1: not recorded)\n";
    o << "fault.type=" << FaultTypeName(t.type) << "\n";
    o << "fault.phase_code=" << t.phaseCode << "\n";
    o << "fault.summary_code=" << t.summaryCode << "\n";
    o << "fault.unit=" << t.faultedUnit << "\n";
    o << "fault.unit_name=" << t.faultedUnitName << "\n";
    o << "fault.km=" << FormatNumber(t.distanceKm) << "\n";
    o << "line.length=" << FormatNumber(t.lineLengthKm) << "\n";
    o << "time.inception_ms=" << ms(t.times.inception) << "\n";
    // These lines appear just for an evolving fault, so a reader of the text has to cope without
    // them; the same holds for the cross lines below.
    if (t.evolving) {
        o << "fault.later_type=" << FaultTypeName(t.laterType) << "\n";
        o << "time.evolution_ms=" << ms(t.times.evolution) << "\n";
    }
    if (t.crossCountry) {
        o << "cross.type=" << FaultTypeName(t.secondType) << "\n";
        o << "cross.km=" << FormatNumber(t.secondDistanceKm) << "\n";
    }
    o << "time.trip_ms=" << ms(t.times.trip) << "\n";
    o << "time.clear_ms=" << ms(t.times.clear) << "\n";
    o << "time.fault_off_ms=" << ms(t.times.faultOff) << "\n";
    o << "time.reclose_ms=" << ms(t.times.reclose) << "\n";
    o << "time.second_inception_ms=" << ms(t.times.secondInception) << "\n";
    o << "time.second_clear_ms=" << ms(t.times.secondClear) << "\n";
    pos("local.inception_sample", t.local.inception);
    pos("local.clear_sample", t.local.clear);
    pos("local.second_inception_sample", t.local.secondInception);
    pos("remote.inception_sample", t.remote.inception);
    o << "apparent.primary_ohm=" << FormatNumber(t.apparentPrimary.real(), 6) << ","
      << FormatNumber(t.apparentPrimary.imag(), 6) << "\n";
    o << "apparent.secondary_ohm=" << FormatNumber(t.apparentSecondary.real(), 6) << ","
      << FormatNumber(t.apparentSecondary.imag(), 6) << "\n";
    o << "remote.apparent.primary_ohm=" << FormatNumber(t.remoteApparentPrimary.real(), 6) << ","
      << FormatNumber(t.remoteApparentPrimary.imag(), 6) << "\n";
    o << "secondary_reactance_ohm=" << FormatNumber(t.secondaryReactance, 6) << "\n";
    // The file key repeats, once per file, and is absent when the list is empty.
    for (const std::string& f : t.files) o << "file=" << f << "\n";
    return o.str();
}

}  // namespace velkorn::sim
