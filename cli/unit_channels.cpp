/*
 * Turns the configuration beside a recording into a list of units through one of three format
 * readers. Each reader gathers ratings or voltage groups before it builds the units, because a
 * unit refers to them by channel number or id. ReadUnitChannels tries the formats in turn, and an
 * .inf or .ext that yields no unit lets the next one be tried. Missing or unreadable data gives no
 * unit, an empty channel list or a ratio of 0 instead of an error.
 */
#include "unit_channels.h"

#include <strings.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "companion_files.h"
#include "comtrade_waveform.h"
#include "platform/utf8_to_gbk.h"
#include "platform/xml_document.h"

namespace {

// Also takes off the CR that getline leaves on CRLF lines, as the files are opened in binary mode.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Empty fields between commas are kept, so later indexes hold, but an empty field after the last
// comma is not: 1,,3, gives three fields, and an empty text gives none.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ',')) out.push_back(Trim(field));
    return out;
}

// Reads the number at the start and ignores what follows, so 50km gives 50; text that starts with
// no number gives 0. The decimal sign is a point whatever the locale.
double Number(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

bool IsNumber(const std::string& text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::vector<int> Channels(const std::string& list) {
    std::vector<int> out;
    for (const std::string& f : Split(list)) {
        const double v = Number(f);
        // Entries outside the range are left out, not stored as 0, so 1,2,3,0 gives three
        // channels; the upper limit also keeps the cast to int in range.
        if (v >= 1 && v < 100000) out.push_back(static_cast<int>(v));
    }
    return out;
}

double Ratio(double primary, const std::string& primaryUnit, double secondary,
             const std::string& secondaryUnit) {
    // Written as negated comparisons so that a NaN also ends here, and a zero secondary never
    // reaches the division. For 600 A to 5 A the equal unit factors cancel and the ratio is 120.
    if (!(primary > 0) || !(secondary > 0)) return 0;
    return primary * UnitFactor(primaryUnit) / (secondary * UnitFactor(secondaryUnit));
}

// Sections of an initialisation file: name → key → value (keys upper-cased), in file order.
struct Section {
    std::string name;
    std::map<std::string, std::string> keys;
};

std::vector<Section> ReadIni(const std::string& path) {
    std::vector<Section> sections;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // With the closing bracket at index 4, as in [ABC], three characters are taken from
            // index 1; without one, the rest of the line is.
            sections.push_back(
                {line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1),
                 {}});
            continue;
        }
        const size_t eq = line.find('=');
        // Keys ahead of the first section have no section to go to and are dropped.
        if (eq == std::string::npos || sections.empty()) continue;
        std::string key = Trim(line.substr(0, eq));
        // toupper is undefined for negative values, which GBK bytes would be where char is signed.
        for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        sections.back().keys[key] = Trim(line.substr(eq + 1));
    }
    return sections;
}

std::vector<UnitChannels> FromInf(const std::string& path) {
    const std::vector<Section> sections = ReadIni(path);
    // Channel ratings: CHNL_INFO_#n = n,name,phase,TV|TA,[id,]primary,unit,secondary,unit,...
    std::map<int, double> ratios;
    for (const Section& s : sections) {
        if (s.name.find("Analog_Channels_Parameter") == std::string::npos) continue;
        for (const auto& [key, value] : s.keys) {
            const std::vector<std::string> f = Split(value);
            if (f.size() < 8) continue;
            // In 1,Ia,A,TA,600,A,5,A field 5 is a unit, so the ratings start at 4 and give 120;
            // with an id before them, field 5 is the 600 and nine fields are needed.
            const size_t p = IsNumber(f[5]) ? 5 : 4;  // version 2 has a group id before the ratings
            if (p + 3 >= f.size()) continue;
            ratios[static_cast<int>(Number(f[0]))] =
                Ratio(Number(f[p]), f[p + 1], Number(f[p + 2]), f[p + 3]);
        }
    }
    std::vector<UnitChannels> units;
    for (const Section& s : sections) {
        const auto dev = s.keys.find("DEV_ID");
        const auto ta = s.keys.find("TA_CHNS");
        if (dev == s.keys.end() || ta == s.keys.end()) continue;
        UnitChannels u;
        const std::vector<std::string> id = Split(dev->second);
        u.name = id.size() > 1 ? id[1] : dev->second;
        u.currentChannels = Channels(ta->second);
        const auto tv = s.keys.find("TV_CHNS");
        if (tv != s.keys.end()) u.voltageChannels = Channels(tv->second);
        const auto length = s.keys.find("LENGTH");
        if (length != s.keys.end()) u.lengthKm = Number(length->second);
        // The first channel's rating stands for the whole set; indexing the map gives 0, not
        // known, for a channel without one.
        if (!u.currentChannels.empty()) u.ctRatio = ratios[u.currentChannels.front()];
        if (!u.voltageChannels.empty()) u.vtRatio = ratios[u.voltageChannels.front()];
        units.push_back(std::move(u));
    }
    // A unit without voltage channels is shown with the bus voltages of the first unit that has some.
    for (UnitChannels& u : units) {
        if (!u.voltageChannels.empty()) continue;
        for (const UnitChannels& other : units) {
            if (other.voltageChannels.empty()) continue;
            // A unit filled earlier in this loop may be the lender, but it hands on the same
            // channels, and the ratio goes with them.
            u.voltageChannels = other.voltageChannels;
            u.vtRatio = other.vtRatio;
            break;
        }
    }
    return units;
}

std::vector<UnitChannels> FromExt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line) && lines.size() < 100000;) lines.push_back(Trim(line));
    if (lines.size() < 5) return {};
    // The fifth line holds the group count and the unit count; the group lines follow it, then the
    // unit lines.
    const std::vector<std::string> counts = Split(lines[4]);
    if (counts.size() < 2) return {};
    const int groups = static_cast<int>(Number(counts[0]));
    const int unitCount = static_cast<int>(Number(counts[1]));
    // Checked before any of these lines is indexed: 2 groups and 3 units need 10 lines, with
    // groups at indexes 5 and 6 and units at 7 to 9.
    if (groups < 1 || groups > 32 || unitCount < 1 || unitCount > 50 ||
        lines.size() < 5u + groups + unitCount)
        return {};
    struct Group {
        std::vector<int> channels;
        double ratio;
    };
    std::map<int, Group> byId;
    for (int g = 0; g < groups; ++g) {
        const std::vector<std::string> f = Split(lines[5 + g]);
        if (f.size() < 10) continue;
        Group group{Channels(f[2] + "," + f[3] + "," + f[4] + "," + f[5]),
                    Ratio(Number(f[6]), f[7], Number(f[8]), f[9])};
        byId[static_cast<int>(Number(f[0]))] = group;
    }
    std::vector<UnitChannels> units;
    for (int k = 0; k < unitCount; ++k) {
        const std::vector<std::string> f = Split(lines[5 + groups + k]);
        if (f.size() < 12) continue;
        UnitChannels u;
        u.name = f[1];
        for (int i = 2; i <= 5; ++i) {
            const double ch = Number(f[i]);
            if (ch >= 1 && ch != 999999) u.currentChannels.push_back(static_cast<int>(ch));
        }
        u.ctRatio = Ratio(Number(f[6]), f[7], Number(f[8]), f[9]);
        // Units name their group by id, not by position; with an unknown id the voltage channels
        // stay empty and the ratio 0.
        const auto group = byId.find(static_cast<int>(Number(f[10])));
        if (group != byId.end()) {
            u.voltageChannels = group->second.channels;
            u.vtRatio = group->second.ratio;
        }
        u.lengthKm = Number(f[11]);
        units.push_back(std::move(u));
    }
    return units;
}

// The channel model: each Line with the current channels of its first branch and the voltage
// channels of its bus (A, B, C and N), the ratios of the channels' own ratings, read with the
// library's XML reader.
std::vector<UnitChannels> FromDmf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const XmlDocument doc = ParseXml(text.str());
    if (doc.status != XmlStatus::kOk) return {};
    const auto attribute = [](const XmlElement& e, const char* name) {
        const std::string* value = e.Attribute(name);
        return value ? *value : std::string();
    };
    const auto child = [](const XmlElement& e, const char* name) -> const XmlElement* {
        for (const XmlElement& c : e.children)
            if (c.name == name) return &c;
        return nullptr;
    };
    // Phases A, B, C and the neutral (a 0 names no channel).
    const auto channels = [&](const XmlElement* e, const std::string& prefix) {
        if (!e) return std::vector<int>{};
        // A missing attribute leaves an empty field, which Channels drops just like a 0.
        std::string list;
        for (const char* phase : {"a", "b", "c", "n"})
            list += attribute(*e, (prefix + phase + "_idx").c_str()) + ",";
        return Channels(list);
    };
    std::map<int, double> ratios;
    std::map<std::string, std::vector<int>> buses;
    for (const XmlElement& e : doc.root.children) {
        if (e.name == "AnalogChannel")
            ratios[static_cast<int>(Number(attribute(e, "idx_cfg")))] =
                Ratio(Number(attribute(e, "primary")), "", Number(attribute(e, "secondary")), "");
        if (e.name == "Bus") buses[attribute(e, "idx")] = channels(child(e, "ACVChn"), "u");
    }
    std::vector<UnitChannels> units;
    for (const XmlElement& e : doc.root.children) {
        if (e.name != "Line") continue;
        UnitChannels u;
        // The name is stored in GBK like those of the other formats, whose bytes are taken as they
        // are.
        u.name = GbkFromUtf8(attribute(e, "line_name"));
        u.currentChannels = channels(child(e, "ACC_Bran"), "i");
        // An unknown bus_ID gives an empty list here, and the voltage ratio then stays 0.
        u.voltageChannels = buses[attribute(e, "bus_ID")];
        u.lengthKm = Number(attribute(e, "LinLen"));
        if (!u.currentChannels.empty()) u.ctRatio = ratios[u.currentChannels.front()];
        if (!u.voltageChannels.empty()) u.vtRatio = ratios[u.voltageChannels.front()];
        units.push_back(std::move(u));
    }
    return units;
}

}  // namespace

std::vector<UnitChannels> ReadUnitChannels(const std::string& cfgPath) {
    if (const auto inf = FindCompanion(cfgPath, ".inf")) {
        std::vector<UnitChannels> units = FromInf(*inf);
        if (!units.empty()) return units;
    }
    if (const auto ext = FindCompanion(cfgPath, ".ext")) {
        std::vector<UnitChannels> units = FromExt(*ext);
        if (!units.empty()) return units;
    }
    if (const auto dmf = FindCompanion(cfgPath, ".dmf")) return FromDmf(*dmf);
    return {};
}
