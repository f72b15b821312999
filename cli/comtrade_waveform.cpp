/*
 * Turns a .CFG and the .dat beside it into scaled sample series. ReadWaveform walks the
 * configuration line by line in its fixed order, since the counts it reads tell how many lines
 * follow, then sizes and decodes the data file in its ASCII or BINARY layout. The text helpers are
 * lenient: a missing or unreadable field becomes empty or 0, and ReadWaveform decides which of
 * those values are acceptable. After a successful read into a fresh Waveform, timesMs and the
 * values of every channel have the same length.
 */
#include "comtrade_waveform.h"

#include <strings.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "companion_files.h"

namespace {

std::string Trim(std::string s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(Trim(field));
    // Empty fields must keep their place. getline yields nothing after a final comma, so "A,B,"
    // gets its third, empty field here; an empty line has no fields at all.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

double ToDouble(const std::string& text) {
    double v = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars ignores the locale but refuses a leading plus sign. When nothing can be parsed v
    // stays 0, and text after the number is ignored.
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, v);
    return v;
}

// Trailing letters are ignored, so a count written "6A" gives 6.
long long ToInt(const std::string& text) {
    long long v = 0;
    const char* p = text.data();
    if (!text.empty() && *p == '+') ++p;
    std::from_chars(p, text.data() + text.size(), v);
    return v;
}

std::string At(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

}  // namespace

double UnitFactor(const std::string& unit) {
    // A lone letter is a unit, not a prefix, so "m" gives 1. Case matters between M and m: "MV"
    // gives 1000000, "mV" gives 0.001.
    if (unit.size() >= 2) {
        const char prefix = unit[0];
        if (prefix == 'k' || prefix == 'K') return 1000;
        if (prefix == 'M') return 1e6;
        if (prefix == 'm') return 0.001;
    }
    return 1;
}

bool IsVoltageUnit(const std::string& unit) {
    return !unit.empty() && (unit.back() == 'V' || unit.back() == 'v') && unit.size() <= 2;
}

// The channels are appended to w, so it must come in fresh; after a false return it may be partly
// filled.
bool ReadWaveform(const std::string& cfgPath, Waveform& w, std::string& error) {
    const std::string name = BaseNameOf(cfgPath);
    if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".cff") == 0)
        return error = cfgPath + ": the pictures read only .CFG + .dat recordings, not a combined file",
               false;
    std::ifstream cfg(cfgPath, std::ios::binary);
    if (!cfg) {
        error = "cannot open " + cfgPath;
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(cfg, line) && lines.size() < 200000;) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    size_t at = 0;
    auto next = [&](std::vector<std::string>& f) {
        if (at >= lines.size()) return false;
        f = Fields(lines[at++]);
        return true;
    };
    std::vector<std::string> f;
    if (!next(f) || f.size() < 2) return error = cfgPath + ": no station line", false;
    w.station = f[0];
    w.revisionYear = f.size() >= 3 ? static_cast<int>(ToInt(f[2])) : 0;
    if (!next(f) || f.size() < 3) return error = cfgPath + ": no channel counts", false;
    const long long total = ToInt(f[0]), analog = ToInt(f[1]), status = ToInt(f[2]);
    if (total <= 0 || analog < 0 || status < 0 || analog + status != total || total > 100000)
        return error = cfgPath + ": channel counts do not add up", false;
    const bool form1999 = w.revisionYear != 0;
    for (long long i = 0; i < total; ++i) {
        if (!next(f)) return error = cfgPath + ": ends in the channel lines", false;
        if (i < analog) {
            AnalogWaveform c;
            c.number = static_cast<int>(ToInt(At(f, 0)));
            c.name = At(f, 1);
            c.phase = At(f, 2);
            c.circuit = At(f, 3);
            c.unit = At(f, 4);
            c.a = ToDouble(At(f, 5));
            c.b = ToDouble(At(f, 6));
            if (form1999) {
                c.primary = ToDouble(At(f, 10));
                c.secondary = ToDouble(At(f, 11));
                const std::string ps = At(f, 12);
                c.valuesArePrimary = ps == "P" || ps == "p";
            }
            w.analog.push_back(std::move(c));
        } else {
            StatusWaveform c;
            c.number = static_cast<int>(ToInt(At(f, 0)));
            c.name = At(f, 1);
            w.status.push_back(std::move(c));
        }
    }
    if (!next(f)) return error = cfgPath + ": no line frequency", false;
    w.lineFrequency = ToDouble(At(f, 0));
    // The negated range test also catches NaN.
    if (!(w.lineFrequency >= 10 && w.lineFrequency <= 1000)) w.lineFrequency = 50;
    if (!next(f)) return error = cfgPath + ": no sampling-rate count", false;
    const long long rates = ToInt(At(f, 0));
    if (rates < 0 || rates > 10000) return error = cfgPath + ": sampling-rate count out of range", false;
    long long samples = 0;
    for (long long j = 0; j < rates; ++j) {
        if (!next(f)) return error = cfgPath + ": ends in the sampling rates", false;
        // Each rate line names its last sample, so the largest one is the total for the recording.
        samples = std::max(samples, ToInt(At(f, 1)));
    }
    // With a rate count of 0 one line still follows and must be consumed, or the time stamps would
    // be read one line early. samples stays 0 and is taken from the data file's size below.
    if (rates == 0 && !next(f)) return error = cfgPath + ": ends in the sampling rates", false;
    std::vector<std::string> firstTime, triggerTime, type;
    if (!next(firstTime) || !next(triggerTime) || !next(type))
        return error = cfgPath + ": no time stamps or file type", false;
    const std::string fileType = At(type, 0);
    double timeMultiplier = 1;
    // The line is read only when a revision year was given; without it, or with a value not above
    // 0, the multiplier is 1.
    if (form1999 && next(f)) timeMultiplier = ToDouble(At(f, 0));
    if (!(timeMultiplier > 0)) timeMultiplier = 1;

    const auto datPath = FindCompanion(cfgPath, ".dat");
    if (!datPath) return error = "no data file beside " + cfgPath, false;
    std::ifstream dat(*datPath, std::ios::binary);
    if (!dat) return error = "cannot open " + *datPath, false;
    dat.seekg(0, std::ios::end);
    const long long datSize = static_cast<long long>(dat.tellg());
    dat.seekg(0);
    const bool binary = strcasecmp(fileType.c_str(), "BINARY") == 0;
    if (!binary && strcasecmp(fileType.c_str(), "ASCII") != 0)
        return error = cfgPath + ": the pictures read only the data file types ASCII and BINARY", false;
    // Four bytes of sample number, four of time stamp, two per analog channel, and the status bits
    // packed 16 to a word. With 6 analog and 20 status channels that is 8 + 12 + 4 = 24 bytes.
    const long long recordSize = 8 + 2 * analog + 2 * ((status + 15) / 16);
    // The sample count claimed by the configuration is bounded by what the data file can hold.
    const long long bound = binary ? datSize / recordSize : datSize / (2 + total);
    // For ASCII the bound counts 2 + total bytes a line, the commas and line end alone. A missing
    // claim, or one above the bound, is replaced by it, which keeps the reserves below from
    // following an inflated count.
    if (samples <= 0 || samples > bound) samples = bound;
    if (samples <= 0) return error = *datPath + ": no samples", false;
    for (auto& c : w.analog) c.values.reserve(static_cast<size_t>(samples));
    for (auto& c : w.status) c.values.reserve(static_cast<size_t>(samples));
    w.timesMs.reserve(static_cast<size_t>(samples));

    if (binary) {
        std::vector<unsigned char> record(static_cast<size_t>(recordSize));
        for (long long i = 0; i < samples; ++i) {
            // A short last record ends the loop before anything is pushed, so the series keep
            // equal lengths.
            if (!dat.read(reinterpret_cast<char*>(record.data()), recordSize)) break;
            auto u32 = [&](size_t o) {
                return static_cast<uint32_t>(record[o]) | static_cast<uint32_t>(record[o + 1]) << 8 |
                       static_cast<uint32_t>(record[o + 2]) << 16 |
                       static_cast<uint32_t>(record[o + 3]) << 24;
            };
            w.timesMs.push_back(static_cast<int32_t>(u32(4)) * timeMultiplier * 0.001);
            for (long long j = 0; j < analog; ++j) {
                const size_t o = 8 + 2 * static_cast<size_t>(j);
                // Low byte first, then read as signed: bytes 38 FF are 0xFF38, or -200, and with a
                // = 0.01 and b = 0 the value is -2.
                const int16_t raw = static_cast<int16_t>(record[o] | record[o + 1] << 8);
                AnalogWaveform& c = w.analog[static_cast<size_t>(j)];
                c.values.push_back(static_cast<float>(c.a * raw + c.b));
            }
            const size_t statusAt = 8 + 2 * static_cast<size_t>(analog);
            for (long long m = 0; m < status; ++m) {
                // The status channel with m = 17 is bit 1 of the second word.
                const size_t word = statusAt + 2 * static_cast<size_t>(m / 16);
                const unsigned bits = record[word] | record[word + 1] << 8;
                w.status[static_cast<size_t>(m)].values.push_back((bits >> (m % 16)) & 1);
            }
        }
    } else {
        std::string line;
        for (long long i = 0; i < samples && std::getline(dat, line); ++i) {
            const std::vector<std::string> v = Fields(line);
            // A blank or short line ends the reading; the complete samples before it are kept.
            if (v.size() < static_cast<size_t>(2 + total)) break;
            w.timesMs.push_back(ToDouble(v[1]) * timeMultiplier * 0.001);
            for (long long j = 0; j < analog; ++j) {
                AnalogWaveform& c = w.analog[static_cast<size_t>(j)];
                c.values.push_back(static_cast<float>(c.a * ToDouble(v[static_cast<size_t>(2 + j)]) + c.b));
            }
            for (long long m = 0; m < status; ++m)
                w.status[static_cast<size_t>(m)].values.push_back(
                    ToInt(v[static_cast<size_t>(2 + analog + m)]) != 0);
        }
    }
    if (w.timesMs.empty()) return error = *datPath + ": no samples could be read", false;
    return true;
}
