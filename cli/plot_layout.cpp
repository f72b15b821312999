#include "plot_layout.h"

#include <cstdio>

namespace {

// Length in bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A character of the text: its bytes and whether it is drawn wide (anything beyond Latin,
// Greek and Cyrillic: CJK ideographs, full-width forms).
struct Glyph {
    size_t at, size;
    bool wide;
    bool space;
};

std::vector<Glyph> Glyphs(const std::string& s) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        size_t n = SequenceLength(lead);
        if (i + n > s.size()) n = s.size() - i;
        glyphs.push_back({i, n, n == 4 || (n == 3 && lead >= 0xE3), lead == ' '});
        i += n;
    }
    return glyphs;
}

double GlyphWidth(const Glyph& g, double fontSize) { return g.wide ? fontSize : 0.6 * fontSize; }

}  // namespace

std::string FixedText(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

double TextWidth(const std::string& utf8, double fontSize) {
    double w = 0;
    for (const Glyph& g : Glyphs(utf8)) w += GlyphWidth(g, fontSize);
    return w;
}

std::vector<std::string> WrapText(const std::string& utf8, double width, double fontSize) {
    std::vector<std::string> lines;
    const std::vector<Glyph> glyphs = Glyphs(utf8);
    size_t lineStart = 0;   // glyph index where the current line starts
    size_t breakAfter = 0;  // glyph index after which the line may end (0: none yet)
    bool haveBreak = false;
    double w = 0;
    auto text = [&](size_t from, size_t to) {  // glyphs [from, to) as bytes
        if (from >= to) return std::string();
        return utf8.substr(glyphs[from].at, glyphs[to - 1].at + glyphs[to - 1].size - glyphs[from].at);
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const double gw = GlyphWidth(glyphs[i], fontSize);
        if (w + gw > width && i > lineStart && !glyphs[i].space) {
            // End the line at the last break, or here when the word fills the whole line.
            const size_t end = haveBreak ? breakAfter : i;
            lines.push_back(text(lineStart, end));
            lineStart = end;
            while (lineStart < glyphs.size() && glyphs[lineStart].space) ++lineStart;
            haveBreak = false;
            w = 0;
            for (size_t k = lineStart; k < i; ++k) w += GlyphWidth(glyphs[k], fontSize);
        }
        if (i < lineStart) continue;
        w += gw;
        if (glyphs[i].space) {
            breakAfter = i;
            haveBreak = i > lineStart;
        } else if (glyphs[i].wide) {
            breakAfter = i + 1;
            haveBreak = true;
        }
    }
    std::string last = text(lineStart, glyphs.size());
    while (!last.empty() && last.back() == ' ') last.pop_back();
    if (!last.empty() || lines.empty()) lines.push_back(last);
    for (std::string& line : lines)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    return lines;
}

DisplayUnit DisplayUnitFor(const std::string& baseUnit, double peak) {
    if ((baseUnit == "V" || baseUnit == "A") && peak >= 1000) return {"k" + baseUnit, 0.001};
    return {baseUnit, 1};
}
