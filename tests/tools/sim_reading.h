// Small independent readers of the synthesiser's file images, for its own tests: split lines and
// fields, decode ASCII and BINARY data files, read initialisation-file sections.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace simtest {

// Takes both LF and CRLF endings. Blank lines inside the text stay as empty strings, but a final
// newline adds no extra entry: "a\r\n\r\nb\n" gives "a", "", "b".
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t a = 0;
    while (a < text.size()) {
        size_t e = text.find('\n', a);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(a, e - a);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        a = e + 1;
    }
    return out;
}

// Empty fields are kept, so n separators always give n + 1 fields and positions stay fixed: "1,,3"
// gives "1", "", "3".
inline std::vector<std::string> Fields(const std::string& line, char sep = ',') {
    std::vector<std::string> out;
    size_t a = 0;
    for (;;) {
        const size_t e = line.find(sep, a);
        out.push_back(line.substr(a, e == std::string::npos ? std::string::npos : e - a));
        if (e == std::string::npos) break;
        a = e + 1;
    }
    return out;
}

// Samples of a data file: per record the time stamp, the analog integers and the status bits.
struct DatRecords {
    // The three vectors grow together, so one index picks the same record in each; the inner index
    // is the channel.
    std::vector<int64_t> stamp;
    std::vector<std::vector<int>> analog;
    std::vector<std::vector<int>> status;
};

// A line with fewer than 2 + na + ns fields throws std::out_of_range through at(), while text that
// is not a number reads as 0.
inline DatRecords DecodeAscii(const std::string& text, size_t na, size_t ns) {
    DatRecords d;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty()) continue;
        const auto f = Fields(line);
        d.stamp.push_back(std::atoll(f.at(1).c_str()));
        std::vector<int> a, s;
        for (size_t c = 0; c < na; ++c) a.push_back(std::atoi(f.at(2 + c).c_str()));
        for (size_t c = 0; c < ns; ++c) s.push_back(std::atoi(f.at(2 + na + c).c_str()));
        d.analog.push_back(a);
        d.status.push_back(s);
    }
    return d;
}

inline DatRecords DecodeBinary(const std::string& bytes, size_t na, size_t ns) {
    DatRecords d;
    // Status bits are packed 16 to a word, rounded up: na = 4 and ns = 17 need 2 words, so a
    // record is 8 + 8 + 4 = 20 bytes.
    const size_t words = (ns + 15) / 16, len = 8 + 2 * na + 2 * words;
    auto u16 = [&](size_t at) {
        // Low byte first. The uint8_t casts stop a negative char from spreading its sign into the
        // other byte.
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                     (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    // Stops before an incomplete last record, which also keeps every u16 read in bounds.
    for (size_t at = 0; at + len <= bytes.size(); at += len) {
        d.stamp.push_back(static_cast<int32_t>(u16(at + 4) | (static_cast<uint32_t>(u16(at + 6)) << 16)));
        std::vector<int> a, s;
        for (size_t c = 0; c < na; ++c) a.push_back(static_cast<int16_t>(u16(at + 8 + 2 * c)));
        // The lowest bit comes first: m = 17 is bit 1 of the second word.
        for (size_t m = 0; m < ns; ++m) s.push_back((u16(at + 8 + 2 * na + 2 * (m / 16)) >> (m % 16)) & 1);
        d.analog.push_back(a);
        d.status.push_back(s);
    }
    return d;
}

// Sections of an initialisation file: name -> ordered (key, value) entries.
using IniEntries = std::vector<std::pair<std::string, std::string>>;
inline std::map<std::string, IniEntries> ReadIni(const std::string& text) {
    std::map<std::string, IniEntries> out;
    std::string section;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            // Creates the entry at once, so a section without keys still appears in the map.
            out[section];
            continue;
        }
        const size_t eq = line.find('=');
        // Splits at the first '=', so a value may itself contain one.
        out[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

// The first match wins when a key repeats. An empty result can mean no section, no key or an empty
// value.
inline std::string IniValue(const std::map<std::string, IniEntries>& ini, const std::string& section,
                            const std::string& key) {
    auto it = ini.find(section);
    if (it == ini.end()) return "";
    for (const auto& [k, v] : it->second)
        if (k == key) return v;
    return "";
}

}  // namespace simtest
