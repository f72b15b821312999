/*
 * Finds the line naming the data file type by counting lines. FileTypeLine loads the .CFG, or the
 * first section of a combined file, then lets the channel count and the rate count say how far to
 * skip; QuotedLineNote words the result for a message. A count out of range gives nothing rather
 * than a guess.
 */
#include "configuration_lines.h"

#include <charconv>
#include <fstream>
#include <vector>

#include "file_names.h"

namespace {

constexpr int kMostLines = 200000;

long long LeadingCount(const std::string& text) {
    const size_t at = text.find_first_not_of(" \t");
    long long value = 0;
    if (at == std::string::npos) return 0;
    // Stops at the first non-digit, so "12,8A,4D" gives 12; text without a number leaves 0.
    std::from_chars(text.data() + at, text.data() + text.size(), value);
    return value;
}

bool IsSectionMarker(const std::string& line) {
    // The bytes of a UTF-8 byte order mark are skipped like blanks, so a marker on the first line
    // is still recognised.
    const size_t at = line.find_first_not_of(" \t\xEF\xBB\xBF");
    return at != std::string::npos && line.compare(at, 2, "--") == 0 &&
           line.find("file type") != std::string::npos;
}

}  // namespace

std::optional<QuotedLine> FileTypeLine(const std::string& cfgPath) {
    std::ifstream in(cfgPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    int first = 0;  // the configuration's first line (after a combined file's marker)
    for (std::string line; static_cast<int>(lines.size()) < kMostLines && std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsSectionMarker(line)) {
            if (lines.empty()) {
                first = 1;
            } else {
                break;  // the end of the CFG section
            }
        }
        lines.push_back(line);
    }
    auto at = [&](long long k) {
        return k < static_cast<long long>(lines.size()) ? &lines[static_cast<size_t>(k)] : nullptr;
    };
    // Station line, counts, the channels, the frequency, the rate count and its rates, two time stamps.
    const std::string* counts = at(first + 1);
    if (!counts) return std::nullopt;
    const long long channels = LeadingCount(*counts);
    if (channels <= 0 || channels > kMostLines) return std::nullopt;
    const long long rateCountLine = first + 2 + channels + 1;
    const std::string* rates = at(rateCountLine);
    if (!rates) return std::nullopt;
    const long long rateCount = LeadingCount(*rates);
    if (rateCount < 1 || rateCount > 10000) return std::nullopt;
    const long long typeLine = rateCountLine + rateCount + 3;
    const std::string* type = at(typeLine);
    if (!type) return std::nullopt;
    return QuotedLine{static_cast<int>(typeLine + 1), *type};
}

std::string QuotedLineNote(const std::string& cfgPath, const QuotedLine& line) {
    return "line " + std::to_string(line.number) + " of " + BaseNameOf(cfgPath) + " reads \"" + line.text +
           "\"";
}
