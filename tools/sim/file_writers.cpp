// The recorder's files: COMTRADE configuration and data files, the .inf and the .ext descriptions
// and the channel model (.dmf).

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/code_page.h"
#include "sim/dmf_writer.h"
#include "sim/recording.h"

namespace velkorn::sim {

namespace {

// Turns days counted from 1 January 1970 into a Gregorian date, in integers only. The count is
// shifted to begin on a 1 March, so that a leap day falls at the end of its year, and is cut into
// eras of 400 years (146097 days). For z = 0: era 4, doe 135080, yoe 369, doy 306, mp 10, hence
// day 1, month 1 and year 369 + 1600 + 1 = 1970.
void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
    z += 719468;
    // Integer division truncates towards zero, so a negative z is first lowered by 146096 to round
    // the era down; `doe` then stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March: 10 is January and 11 February, which belong to the next civil
    // year, hence the 1 added to the year below.
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// COMTRADE time stamp: dd/mm/yyyy,hh:mm:ss.ssssss (1999) or mm/dd/yy,hh:mm:ss.ssssss (1991).
std::string TimeStamp(int64_t us, int revision) {
    int64_t days = us / 86400000000LL;
    int64_t rest = us % 86400000000LL;
    // Before 1970 the remainder can be negative; a day is borrowed so that the clock fields are
    // not. For us = -1, days becomes -1 and rest 86399999999, which is 31 December 1969,
    // 23:59:59.999999.
    if (rest < 0) {
        rest += 86400000000LL;
        --days;
    }
    int64_t y;
    int m, d;
    CivilFromDays(days, &y, &m, &d);
    const int hh = static_cast<int>(rest / 3600000000LL);
    const int mi = static_cast<int>(rest / 60000000LL % 60);
    const int ss = static_cast<int>(rest / 1000000 % 60);
    const int frac = static_cast<int>(rest % 1000000);
    char buf[64];
    if (revision >= 1999)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", d, m, static_cast<int>(y), hh,
                      mi, ss, frac);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d,%02d:%02d:%02d.%06d", m, d, static_cast<int>(y % 100),
                      hh, mi, ss, frac);
    return buf;
}

std::string I(long long v) { return std::to_string(v); }

// Collects text line by line. The chosen ending follows every line, the last included, so
// FormatCff can put a marker straight after a section.
class Lines {
  public:
    explicit Lines(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
    Lines& operator<<(const std::string& line) {
        text_ += line;
        text_ += eol_;
        return *this;
    }
    const std::string& Text() const { return text_; }

  private:
    const char* eol_;
    std::string text_;
};

std::string Join(const std::vector<std::string>& f) {
    std::string s;
    for (size_t i = 0; i < f.size(); ++i) {
        if (i) s += ',';
        s += f[i];
    }
    return s;
}

// The data file's time stamp of sample i: microseconds from the first sample, or from the
// trigger for a recorder that counts from it, divided by the time multiplier.
int32_t TimeStampCount(const RecorderData& rec, int i) {
    // With the trigger 100 ms after the start and a multiplier of 1, the sample at 0.02 s counts
    // (20000 - 100000) / 1 = -80000 when times run from the trigger, and 20000 otherwise. Counts
    // before the trigger are thus negative, and the binary forms store them as two's complement.
    const double fromUs =
        rec.setup.triggerRelativeTimes ? static_cast<double>(rec.triggerUs - rec.startUs) : 0.0;
    const double us = (rec.times[i] * 1e6 - fromUs) / rec.setup.timeMultiplier;
    return static_cast<int32_t>(std::llround(us));
}

// Ratings as the .inf writes them: kV for voltage transformers of 1 kV and above.
void InfRating(double v, bool voltage, std::string* value, std::string* unit) {
    // Only voltages are scaled: 220000 becomes 220 with kV and 100 stays 100 with V, while a
    // current of 1200 stays 1200 with A.
    if (voltage && v >= 1000.0) {
        *value = FormatNumber(v / 1000.0);
        *unit = "kV";
    } else {
        *value = FormatNumber(v);
        *unit = voltage ? "V" : "A";
    }
}

const char* InfTypeText(int extKind, int version) {
    switch (extKind) {
        case 0:
            return "RAILWAY";
        case 1:
            return version >= 2 ? "LINE" : "LINE_ABC";
        case 2:
            return "BUS_CONNECTION";
        default:
            return "BYPASS";
    }
}

// The voltage group of a unit's bus; a unit that names no group of the recording reads the
// channels of none (0).
VoltageGroupData GroupOf(const RecorderData& rec, const UnitDescription& ud) {
    if (ud.group >= 0 && ud.group < static_cast<int>(rec.groups.size()))
        return rec.groups[static_cast<size_t>(ud.group)];
    VoltageGroupData none;
    none.channels[0] = none.channels[1] = none.channels[2] = 0;
    return none;
}

// The missing phase is the hex digit that is 0: the lowest for A, the next for B, the third for C.
// The whole mask is 0 when none of them is missing. FormatExt writes it in decimal, so a missing A
// appears as 4368.
int MissingMask(MissingPhase m) {
    switch (m) {
        case MissingPhase::A:
            return 0x1110;
        case MissingPhase::B:
            return 0x1101;
        case MissingPhase::C:
            return 0x1011;
        default:
            return 0;
    }
}

// Binary mode keeps the bytes as formed: the formatters have already chosen the line ends, and
// binary data must not be translated. An existing file is replaced; the directory must exist.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> WriteOne(const RecorderData& rec, const std::string& dir, const std::string& base) {
    std::string prefix = dir.empty() ? base : dir + (dir.back() == '/' ? "" : "/") + base;
    std::vector<std::string> files;
    auto put = [&](const std::string& ext, const std::string& bytes) {
        WriteFile(prefix + ext, bytes);
        files.push_back(prefix + ext);
    };
    // A combined file carries the .inf text as a section, so no separate .CFG, .dat or .inf goes
    // with it. The .ext and .dmf have no section there and follow their own switches in both
    // cases.
    if (rec.setup.combinedFile) {
        put(".cff", FormatCff(rec));
    } else {
        put(".CFG", FormatCfg(rec));
        put(".dat", FormatDat(rec));
        if (rec.setup.infVersion > 0) put(".inf", FormatInf(rec, rec.setup.infVersion));
    }
    if (rec.setup.writeExt) put(".ext", FormatExt(rec));
    if (rec.setup.writeDmf) put(".dmf", FormatDmf(rec));
    return files;
}

}  // namespace

std::string Utf8ToGbk(const std::string& utf8) {
    bool ascii = true;
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return utf8;
    std::string gbk;
    // The leading :: picks the global converter; without it, lookup would stop at this
    // one-argument function and the call would not compile.
    if (!::Utf8ToGbk(utf8, gbk)) throw std::runtime_error("text not representable in GBK: " + utf8);
    return gbk;
}

// The file type line of each data form.
const char* FileTypeText(DataFormat format) {
    switch (format) {
        case DataFormat::Ascii:
            return "ASCII";
        case DataFormat::Binary:
            return "BINARY";
        case DataFormat::Binary32:
            return "BINARY32";
        default:
            return "FLOAT32";
    }
}

// The analog value of a FLOAT32 record: the value a reader forms from the counts and the
// channel's a and b as the .CFG writes them (single precision, products in double), so that
// the same recording reads alike in every form.
float FloatSample(const AnalogChannel& c, int32_t raw) {
    const double a = static_cast<float>(c.a), b = static_cast<float>(c.b);
    return static_cast<float>(static_cast<double>(raw) * a + b);
}

// Builds the .CFG text in the order COMTRADE lays down. Its lines and fields carry no names and
// are read by position, so one added or dropped shifts the meaning of those after it.
std::string FormatCfg(const RecorderData& rec) {
    const RecorderSpec& r = rec.setup;
    const int revision = WrittenRevision(r);
    const bool y1999 = revision >= 1999;
    const bool floats = r.format == DataFormat::Float32;
    const bool wide = floats || r.format == DataFormat::Binary32;
    Lines out(r.crlf);
    const std::string station = Utf8ToGbk(r.station), recorder = Utf8ToGbk(r.recorderId);
    out << (y1999 ? station + "," + recorder + "," + I(revision) : station + "," + recorder);
    const size_t na = rec.analog.size(), ns = rec.status.size();
    out << I(static_cast<long long>(na + ns)) + "," + I(static_cast<long long>(na)) + "A," +
               I(static_cast<long long>(ns)) + "D";
    for (size_t i = 0; i < na; ++i) {
        const AnalogChannel& c = rec.analog[i];
        // FLOAT32 records hold finished values from FloatSample, so a and b are written as 1 and
        // 0; the channel's own factors would scale them a second time. The last two fields are the
        // range of the data form; for integer counts it is symmetrical about zero and leaves out
        // -32768 and -2147483648.
        std::vector<std::string> f{I(static_cast<long long>(i + 1)),
                                   c.name,
                                   c.phase,
                                   c.circuit,
                                   c.voltage ? "V" : "A",
                                   floats ? "1" : FormatNumber(c.a),
                                   floats ? "0" : FormatNumber(c.b),
                                   "0",
                                   floats ? "-3.402823E+38"
                                   : wide ? "-2147483647"
                                          : "-32767",
                                   floats ? "3.402823E+38"
                                   : wide ? "2147483647"
                                          : "32767"};
        if (y1999) {
            f.push_back(FormatNumber(c.primary));
            f.push_back(FormatNumber(c.secondary));
            f.push_back(r.primaryValues ? "P" : "S");
        }
        out << Join(f);
    }
    for (size_t i = 0; i < ns; ++i) {
        const StatusChannelData& s = rec.status[i];
        if (y1999)
            out << Join({I(static_cast<long long>(i + 1)), s.name, "", "", "0"});
        else
            out << Join({I(static_cast<long long>(i + 1)), s.name, "0"});
    }
    out << FormatNumber(rec.frequencyHz);
    out << I(static_cast<long long>(rec.segments.size()));
    long long end = 0;
    for (const Segment& s : rec.segments) {
        // A rate line names the last sample taken at that rate, a running total and not the
        // segment's own length: segments of 400 and 600 samples give 400 and 1000.
        end += s.count;
        out << FormatNumber(s.rateHz) + "," + I(end);
    }
    out << TimeStamp(rec.startUs, revision);
    out << TimeStamp(rec.triggerUs, revision);
    out << FileTypeText(r.format);
    if (y1999) out << FormatNumber(r.timeMultiplier);
    // 2013: the time codes (local time, UTC offsets not stated) and the time quality.
    if (revision >= 2013)
        out << "0,0"
            << "0,0";
    return out.Text();
}

// Builds the data records: the binary forms at computed offsets in a buffer sized beforehand,
// ASCII by appending. Times, counts and states are read at every sample index, so each must have
// SampleCount() entries.
std::string FormatDat(const RecorderData& rec) {
    const int n = rec.SampleCount();
    const size_t na = rec.analog.size(), ns = rec.status.size();
    std::string out;
    const DataFormat format = rec.setup.format;
    if (format != DataFormat::Ascii) {
        const size_t width = format == DataFormat::Binary ? 2 : 4;
        const size_t words = (ns + 15) / 16;
        // Sample number and time take 4 bytes each; the analog values and the status bits, rounded
        // up to whole 16-bit words, follow. With 8 analog and 20 status channels there are 2
        // words, so a record is 8 + 16 + 4 = 28 bytes in BINARY and 8 + 32 + 4 = 44 in the 4-byte
        // forms.
        const size_t len = 8 + width * na + 2 * words;
        out.resize(len * static_cast<size_t>(n));
        // Low byte first, and in put32 low half first, by shifts, so the file comes out the same
        // on a host of either byte order.
        auto put16 = [&](size_t at, uint16_t v) {
            out[at] = static_cast<char>(v & 0xFF);
            out[at + 1] = static_cast<char>(v >> 8);
        };
        auto put32 = [&](size_t at, uint32_t v) {
            put16(at, static_cast<uint16_t>(v & 0xFFFF));
            put16(at + 2, static_cast<uint16_t>(v >> 16));
        };
        for (int i = 0; i < n; ++i) {
            const size_t at = len * static_cast<size_t>(i);
            put32(at, static_cast<uint32_t>(i + 1));
            put32(at + 4, static_cast<uint32_t>(TimeStampCount(rec, i)));
            for (size_t c = 0; c < na; ++c) {
                const int32_t raw = rec.analog[c].raw[i];
                if (format == DataFormat::Binary) {
                    // Keeps the low 16 bits, so the counts of a BINARY recording must lie within
                    // the -32767 to 32767 that its .CFG states.
                    put16(at + 8 + 2 * c, static_cast<uint16_t>(raw));
                } else if (format == DataFormat::Binary32) {
                    put32(at + 8 + 4 * c, static_cast<uint32_t>(raw));
                } else {
                    const float v = FloatSample(rec.analog[c], raw);
                    uint32_t bits;
                    std::memcpy(&bits, &v, sizeof bits);
                    put32(at + 8 + 4 * c, bits);
                }
            }
            // Status channel m is bit (m mod 16) of word (m div 16), least significant bit first.
            for (size_t w = 0; w < words; ++w) {
                uint16_t word = 0;
                // Bits beyond the last channel stay 0. Of 20 channels, the one with index 17 is
                // bit 1 of word 1 and adds 0x0002 to it.
                for (size_t b = 0; b < 16 && w * 16 + b < ns; ++b)
                    if (rec.status[w * 16 + b].state[i]) word |= static_cast<uint16_t>(1u << b);
                put16(at + 8 + width * na + 2 * w, word);
            }
        }
        return out;
    }
    const char* eol = rec.setup.crlf ? "\r\n" : "\n";
    out.reserve(static_cast<size_t>(n) * (16 + 7 * na + 2 * ns));
    char buf[32];
    for (int i = 0; i < n; ++i) {
        int len = std::snprintf(buf, sizeof buf, "%d,%d", i + 1, TimeStampCount(rec, i));
        out.append(buf, static_cast<size_t>(len));
        for (size_t c = 0; c < na; ++c) {
            len = std::snprintf(buf, sizeof buf, ",%d", rec.analog[c].raw[i]);
            out.append(buf, static_cast<size_t>(len));
        }
        for (size_t s = 0; s < ns; ++s) {
            out += ',';
            out += rec.status[s].state[i] ? '1' : '0';
        }
        out += eol;
    }
    return out;
}

// Joins the sections CFG, INF, HDR and DAT, each under a marker line; the INF marker stands even
// when no .inf text follows, and HDR is left empty. The data come last, so nothing has to be found
// after them.
std::string FormatCff(const RecorderData& rec) {
    const char* eol = rec.setup.crlf ? "\r\n" : "\n";
    auto marker = [eol](const std::string& what) { return "--- file type: " + what + " ---" + eol; };
    std::string out = marker("CFG") + FormatCfg(rec);
    out += marker("INF");
    if (rec.setup.infVersion > 0) out += FormatInf(rec, rec.setup.infVersion);
    out += marker("HDR");
    // Formed before its marker, because the marker states the size of binary data: 100 records of
    // 28 bytes give "DAT BINARY: 2800".
    const std::string dat = FormatDat(rec);
    const std::string type = FileTypeText(rec.setup.format);
    // The binary forms state their size in bytes; the ASCII data run to the end of the file.
    out += marker(rec.setup.format == DataFormat::Ascii
                      ? "DAT " + type
                      : "DAT " + type + ": " + I(static_cast<long long>(dat.size())));
    return out + dat;
}

std::string FormatInf(const RecorderData& rec, int version) {
    Lines out(rec.setup.crlf);
    // Station and recorder names are UTF-8 in the setup and are converted here. Unit and group
    // names are held in GBK already and are written as they are; FormatDmf has to turn them back
    // to UTF-8.
    const std::string station = Utf8ToGbk(rec.setup.station), recorder = Utf8ToGbk(rec.setup.recorderId);
    out << "[Public Record_Information]";
    out << "Source=" + station + "," + recorder + ",VOLQINF_V" + I(version);
    out << "Station_Name=" + station;
    out << "Recorder_Name=" + recorder;
    out << "";
    out << "[VOLQ Analog_Channels_Parameter]";
    for (size_t i = 0; i < rec.analog.size(); ++i) {
        const AnalogChannel& c = rec.analog[i];
        std::string pv, pu, sv, su;
        InfRating(c.primary, c.voltage, &pv, &pu);
        InfRating(c.secondary, c.voltage, &sv, &su);
        std::vector<std::string> f{I(static_cast<long long>(i + 1)), c.name, c.phase,
                                   c.voltage ? "TV" : "TA"};
        // Version 2 puts the unit number before the ratings, so the fields after it sit one place
        // further on than in version 1.
        if (version >= 2) f.push_back(I(c.unitNumber));
        for (const std::string& s : {pv, pu, sv, su, std::string("0"), std::string("0"), c.circuit})
            f.push_back(s);
        out << "CHNL_INFO_#" + I(static_cast<long long>(i + 1)) + "=" + Join(f);
    }
    out << "";
    out << "[VOLQ Status_Channels_Parameter]";
    for (size_t i = 0; i < rec.status.size(); ++i) {
        const StatusChannelData& s = rec.status[i];
        out << "CHNL_INFO_#" + I(static_cast<long long>(i + 1)) + "=" +
                   Join({I(static_cast<long long>(i + 1)), s.name, I(s.unitNumber), "0", s.roleText, "0"});
    }
    for (size_t u = 0; u < rec.units.size(); ++u) {
        const UnitDescription& ud = rec.units[u];
        const LineSpec& l = ud.line;
        out << "";
        out << "[VOLQ Line_#" + I(static_cast<long long>(u + 1)) + "]";
        out << "DEV_ID=" + I(static_cast<long long>(u + 1)) + "," + ud.name;
        out << std::string(version >= 2 ? "OBJECT_TYPE=" : "TYPE=") + InfTypeText(ud.extKind, version);
        out << "LENGTH=" + FormatNumber(l.lengthKm);
        // Version 2 puts the impedances on one line, each resistance followed by its reactance,
        // and adds the capacitances; version 1 has a line for each impedance and none for
        // capacitance.
        if (version >= 2) {
            out << "RX=" +
                       Join({FormatNumber(l.r1), FormatNumber(l.x1), FormatNumber(l.r0), FormatNumber(l.x0)});
            out << "CG=" + Join({FormatNumber(l.c1), "0", FormatNumber(l.c0), "0"});
        } else {
            out << "R1=" + FormatNumber(l.r1);
            out << "R0=" + FormatNumber(l.r0);
            out << "X1=" + FormatNumber(l.x1);
            out << "X0=" + FormatNumber(l.x0);
        }
        out << "TA_CHNS=" + Join({I(ud.currentChannels[0]), I(ud.currentChannels[1]),
                                  I(ud.currentChannels[2]), I(ud.residualChannel)});
        const VoltageGroupData g = GroupOf(rec, ud);
        out << "TV_CHNS=" +
                   Join({I(g.channels[0]), I(g.channels[1]), I(g.channels[2]), I(g.residualChannel)});
        if (!ud.statusChannels.empty()) {
            std::vector<std::string> f;
            for (int n : ud.statusChannels) f.push_back(I(n));
            out << "STATUS_CHNS=" + Join(f);
        }
    }
    return out.Text();
}

// Builds the .ext text: header, buses, units, contact counts and lists, then the bracketed
// sections. Buses and units are numbered from 1 by their place in the vectors, and units refer to
// buses by that number, so the order must not change between the loops.
std::string FormatExt(const RecorderData& rec) {
    const RecorderSpec& r = rec.setup;
    Lines out(r.crlf);
    const int version = std::max(4, r.extVersion);
    out << "COMTRADE_EXT, V" + I(version);
    out << (r.extPrescaled ? "YES" : "NO");
    out << Utf8ToGbk(r.station);
    out << Utf8ToGbk(r.recorderId);
    out << I(static_cast<long long>(rec.groups.size())) + "," + I(static_cast<long long>(rec.units.size())) +
               ",0";
    // One line per bus; ratings in volts and amperes, so that no unit factor is needed to read them.
    for (size_t k = 0; k < rec.groups.size(); ++k) {
        const VoltageGroupData& g = rec.groups[k];
        out << Join({I(static_cast<long long>(k + 1)), g.name, I(g.channels[0]), I(g.channels[1]),
                     I(g.channels[2]), I(g.residualChannel), FormatNumber(g.primary), "V",
                     FormatNumber(g.secondary), "V"});
    }
    for (size_t u = 0; u < rec.units.size(); ++u) {
        const UnitDescription& ud = rec.units[u];
        const LineSpec& l = ud.line;
        std::vector<std::string> f{I(static_cast<long long>(u + 1)), ud.name};
        // A phase without a current channel is written as 999999 here, where the .inf and the .dmf
        // write 0. The residual channel keeps its plain number, 0 included.
        for (int p = 0; p < 3; ++p) f.push_back(ud.currentChannels[p] ? I(ud.currentChannels[p]) : "999999");
        f.push_back(I(ud.residualChannel));
        // Fields 7 to 20. Both reactances come before both resistances, unlike the RX line of the
        // .inf, and the fields have no names, so the order must be kept. The bus number is group +
        // 1: group 0 is bus 1.
        for (const std::string& s :
             {FormatNumber(l.ctPrimary), std::string("A"), FormatNumber(l.ctSecondary), std::string("A"),
              I(ud.group + 1), FormatNumber(l.lengthKm), FormatNumber(l.x1), FormatNumber(l.x0),
              FormatNumber(l.r1), FormatNumber(l.r0), FormatNumber(l.c1), FormatNumber(l.c0),
              std::string("0"), std::string("0")})
            f.push_back(s);
        for (int k = 0; k < 10; ++k) f.push_back("0");  // fields 21 to 30
        f.push_back(I(ud.extKind));
        f.push_back(I(MissingMask(ud.missing)));
        // Fields 33 and 34 exist from version 6 on; the first is 0 when the line has a positive c1
        // and 1 otherwise.
        if (version >= 6) {
            f.push_back(l.c1 > 0 ? "0" : "1");
            f.push_back("0");
        }
        out << Join(f);
    }
    // One count per unit, zeros included, so that the place in the line identifies the unit. The
    // lists below leave out units without contacts and therefore begin with the unit's number.
    std::vector<std::string> counts;
    for (const UnitDescription& ud : rec.units)
        counts.push_back(I(static_cast<long long>(ud.statusChannels.size())));
    out << Join(counts);
    for (size_t u = 0; u < rec.units.size(); ++u) {
        const UnitDescription& ud = rec.units[u];
        if (ud.statusChannels.empty()) continue;
        std::vector<std::string> f{I(static_cast<long long>(u + 1))};
        // Contacts are numbered from 1 and `rec.status` from 0, hence n - 1; n must name an
        // existing channel. Channel 5 with role code 3 is written as 5:3.
        for (int n : ud.statusChannels) f.push_back(I(n) + ":" + I(rec.status[n - 1].roleCode));
        out << Join(f);
    }
    out << "[CHANNELS_INFO_BEGIN]";
    out << I(static_cast<long long>(rec.analog.size()));
    for (size_t i = 0; i < rec.analog.size(); ++i) {
        const AnalogChannel& c = rec.analog[i];
        out << Join({I(static_cast<long long>(i + 1)), c.voltage ? "1" : "2", FormatNumber(c.primary),
                     c.voltage ? "V" : "A", FormatNumber(c.secondary), c.voltage ? "V" : "A", "0", "0",
                     c.name});
    }
    out << "[CHANNELS_INFO_END]";
    out << "[ACTION_INFO_BEGIN]";
    out << Join({"0", I(rec.startChannel), I(r.startReason)});
    out << "[ACTION_INFO_END]";
    return out.Text();
}

// The channel model of the recording: the contacts' flags follow their kinds (the .inf and
// .ext roles of the breaker contacts, `breaker.role`, have no counterpart here), every bus with
// its voltage channels, every unit as a line with its one current branch.
std::string FormatDmf(const RecorderData& rec) {
    // Both tables are indexed by the contact's kind and must stay in step: entry 4 is Breaker here
    // and TWJPhsA below. A new kind needs an entry in each, since one left out would be a null
    // pointer.
    static const char* const kContactType[kStatusPerUnit] = {"Relay",   "Relay",   "Relay",   "Relay",
                                                             "Breaker", "Breaker", "Breaker", "Relay"};
    static const char* const kContactFlag[kStatusPerUnit] = {"TrPhsA",  "TrPhsB",  "TrPhsC",  "OpTP",
                                                             "TWJPhsA", "TWJPhsB", "TWJPhsC", "RecOpCls"};
    DmfModel m;
    m.station = rec.setup.station;
    m.recorder = rec.setup.recorderId;
    m.frequencyHz = rec.frequencyHz;
    for (size_t i = 0; i < rec.analog.size(); ++i) {
        const AnalogChannel& c = rec.analog[i];
        m.analog.push_back({static_cast<int>(i + 1), c.voltage, c.phase, c.a, c.b, c.primary, c.secondary,
                            rec.setup.primaryValues});
    }
    for (size_t i = 0; i < rec.status.size(); ++i) {
        // A kind outside the tables is no error: the channel is kept as Other with the flag
        // general, so the numbering still matches the .CFG.
        const int contact = rec.status[i].contact;
        const bool known = contact >= 0 && contact < kStatusPerUnit;
        m.status.push_back({static_cast<int>(i + 1), known ? kContactType[contact] : "Other",
                            known ? kContactFlag[contact] : "general"});
    }
    for (size_t k = 0; k < rec.groups.size(); ++k) {
        const VoltageGroupData& g = rec.groups[k];
        DmfBus bus;
        bus.idx = static_cast<int>(k + 1);
        bus.name = GbkToUtf8(g.name);
        for (int p = 0; p < 3; ++p) bus.voltageChannels[p] = g.channels[p];
        bus.voltageChannels[3] = g.residualChannel;
        bus.ratedKv = g.primary / 1000.0;
        m.buses.push_back(bus);
    }
    for (size_t u = 0; u < rec.units.size(); ++u) {
        const UnitDescription& ud = rec.units[u];
        const LineSpec& l = ud.line;
        DmfLine line;
        line.idx = static_cast<int>(u + 1);
        line.name = GbkToUtf8(ud.name);
        // Matches the `idx` given to the buses above: group 0 is bus 1, and a group of -1 becomes
        // 0, a number no bus has.
        line.busIdx = ud.group + 1;
        line.ratedKv = GroupOf(rec, ud).primary / 1000.0;
        line.ctPrimary = l.ctPrimary;
        line.ctSecondary = l.ctSecondary;
        line.lengthKm = l.lengthKm;
        line.r1 = l.r1, line.x1 = l.x1, line.r0 = l.r0, line.x0 = l.x0;
        line.c1 = l.c1, line.c0 = l.c0;
        for (int p = 0; p < 3; ++p) line.currentChannels[p] = ud.currentChannels[p];
        line.currentChannels[3] = ud.residualChannel;
        line.statusChannels = ud.statusChannels;
        m.lines.push_back(line);
    }
    return velkorn::sim::FormatDmf(m);
}

RecordingTruth WriteRecording(const SimSetup& setup, const std::string& dir, const std::string& base,
                              const std::string& remoteBase) {
    const Recording rec = Synthesise(setup);
    RecordingTruth truth = rec.truth;
    truth.files = WriteOne(rec.local, dir, base);
    if (rec.hasRemote) {
        const auto more = WriteOne(rec.remote, dir, remoteBase.empty() ? base + "_B" : remoteBase);
        truth.files.insert(truth.files.end(), more.begin(), more.end());
    }
    return truth;
}

}  // namespace velkorn::sim
