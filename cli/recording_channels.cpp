// Only the .CFG's first lines are read (station, counts, channel lines), so that every data
// file type and the combined file's CFG section serve alike; no data file is needed.
#include "recording_channels.h"

#include <charconv>
#include <fstream>

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (true) {
        const size_t comma = line.find(',', at);
        fields.push_back(Trim(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) return fields;
        at = comma + 1;
    }
}

std::string At(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

long long Integer(const std::string& text) {
    long long v = -1;
    const char* p = text.data();
    const char* end = p + text.size();
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, v);
    return v;
}

double Number(const std::string& text) {
    double v = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, v);
    return v;
}

}  // namespace

bool ReadRecordingChannels(const std::string& cfgPath, RecordingChannels& channels, std::string& error) {
    std::ifstream in(cfgPath, std::ios::binary);
    if (!in) return error = "cannot open " + cfgPath, false;
    // The lines up to the last channel line only: a combined file's data follows them.
    std::vector<std::string> lines;
    long long wanted = 2;
    for (std::string line; static_cast<long long>(lines.size()) < wanted && std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        // A combined file's first section marker, "--- file type: CFG ---".
        if (lines.empty() && line.rfind("---", 0) == 0) continue;
        lines.push_back(line);
        if (lines.size() == 2) {
            const std::vector<std::string> counts = Fields(line);
            const long long total = Integer(At(counts, 0));
            if (total > 0 && total <= 100000) wanted = 2 + total;
        }
    }
    if (lines.size() < 2) return error = cfgPath + ": no station and channel count lines", false;
    channels.station = At(Fields(lines[0]), 0);
    const std::vector<std::string> counts = Fields(lines[1]);
    const long long total = Integer(At(counts, 0)), analog = Integer(At(counts, 1)),
                    status = Integer(At(counts, 2));
    if (total <= 0 || analog < 0 || status < 0 || analog + status != total || total > 100000)
        return error = cfgPath + ": line 2 reads \"" + lines[1] + "\": channel counts that do not add up",
               false;
    if (lines.size() < static_cast<size_t>(2 + total))
        return error = cfgPath + ": ends in the channel lines", false;
    for (long long i = 0; i < total; ++i) {
        const std::vector<std::string> f = Fields(lines[static_cast<size_t>(2 + i)]);
        ChannelEntry c;
        // The number among its kind's channels, as the recorder configurations count them.
        c.number = static_cast<int>(i < analog ? i + 1 : i - analog + 1);
        c.name = At(f, 1);
        if (i < analog) {
            c.phase = At(f, 2);
            c.circuit = At(f, 3);
            c.unit = At(f, 4);
            c.primary = Number(At(f, 10));
            c.secondary = Number(At(f, 11));
            channels.analog.push_back(c);
        } else {
            channels.status.push_back(c);
        }
    }
    return true;
}
