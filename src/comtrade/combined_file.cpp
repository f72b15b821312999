/*
 * Recognises section marker lines and turns a combined file into byte ranges, one per section,
 * without copying any content. FindCombinedSections reads line by line, has ParseSectionMarker
 * judge the lines, and closes the open range when the next marker turns up. SkipBlanks, TakeWord
 * and TakeCount consume text from the front of the view, so each parsing step starts where the
 * last one stopped.
 */
#include "comtrade/combined_file.h"

#include "platform/gbk_text.h"
#include "platform/line_reader.h"
#include "velkorn.h"

namespace velkorn::comtrade {
namespace {

bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

std::string_view TakeWord(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && IsLetterOrDigit(s[n])) ++n;
    const std::string_view word = s.substr(0, n);
    s.remove_prefix(n);
    return word;
}

// A byte count: digits only, below 2^62 (a larger claim is no count).
bool TakeCount(std::string_view& s, long long& count) {
    std::size_t n = 0;
    long long value = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        // Tested before the multiplication so that it cannot overflow: the largest result is 2^58
        // * 10 + 9, still below 2^62.
        if (value > (1LL << 58)) return false;
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n == 0) return false;
    s.remove_prefix(n);
    count = value;
    return true;
}

bool IsSection(std::string_view name, const char* wanted) { return SameLetters(name, wanted); }

}  // namespace

bool ParseSectionMarker(std::string_view line, SectionMarker& marker) {
    std::string_view s = TrimBlanks(line);
    if (s.size() < 2 || s[0] != '-' || s[1] != '-') return false;
    while (!s.empty() && s.front() == '-') s.remove_prefix(1);
    SkipBlanks(s);
    // substr gives only what is left, so a line that is too short fails on length here.
    if (!SameLetters(s.substr(0, 4), "file")) return false;
    s.remove_prefix(4);
    SkipBlanks(s);
    if (!SameLetters(s.substr(0, 4), "type")) return false;
    s.remove_prefix(4);
    SkipBlanks(s);
    if (!s.empty() && s.front() == ':') s.remove_prefix(1);
    SkipBlanks(s);
    SectionMarker m;
    m.section = TakeWord(s);
    if (m.section.empty()) return false;
    SkipBlanks(s);
    // "DAT BINARY: 40020 ---" gives form BINARY and 40020 bytes; a colon without digits after it
    // makes the line no marker.
    if (IsSection(m.section, "DAT")) {
        m.form = TakeWord(s);
        SkipBlanks(s);
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            SkipBlanks(s);
            if (!TakeCount(s, m.bytes)) return false;
            SkipBlanks(s);
        }
    }
    // Only the closing dashes may follow.
    for (char c : s)
        if (c != '-' && c != ' ' && c != '\t') return false;
    // Written only on success; its views point into the text of `line` and are valid no longer
    // than that.
    marker = m;
    return true;
}

int32_t FindCombinedSections(const std::string& path, CombinedSections& sections) {
    sections = CombinedSections{};
    LineReader reader;
    if (!reader.Open(path)) return VELKORN_E_OPEN;
    std::string_view line;
    if (!reader.Next(line)) return 0;
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    SectionMarker marker;
    if (!ParseSectionMarker(line, marker)) return 0;
    sections.combined = true;

    // Each text section runs from the byte after its marker line to the next marker line.
    FilePart* open = nullptr;
    bool infText = false;
    bool haveCfg = false;
    auto begin = [&](const SectionMarker& m) {
        open = nullptr;
        if (IsSection(m.section, "CFG")) open = &sections.cfg, haveCfg = true;
        if (IsSection(m.section, "INF")) open = &sections.inf, sections.hasInf = true;
        if (IsSection(m.section, "HDR")) open = &sections.hdr;
        if (open) *open = FilePart(path, reader.Position(), 0);
        infText = false;
    };
    begin(marker);
    for (;;) {
        // Taken before the read, so that a section's length excludes the marker line that ends it.
        const long long lineStart = reader.Position();
        if (!reader.Next(line)) break;
        if (ParseSectionMarker(line, marker)) {
            // `open` is null inside a section of another name, whose lines are passed over.
            if (open) open->length = lineStart - open->offset;
            // begin() set hasInf on the marker alone; it is withdrawn when only blank lines
            // followed.
            if (open == &sections.inf && !infText) sections.hasInf = false;
            // The scan ends at the data marker, so sample bytes are never tested as lines, and the
            // CFG section has to come before it.
            if (IsSection(marker.section, "DAT")) {
                if (!haveCfg) return VELKORN_E_SHORT;
                sections.dat = FilePart(path, reader.Position(), marker.bytes);
                return 0;
            }
            begin(marker);
            continue;
        }
        if (open == &sections.inf && !TrimBlanks(line).empty()) infText = true;
    }
    // No data section: the file ends in its text sections.
    return VELKORN_E_SHORT;
}

}  // namespace velkorn::comtrade
