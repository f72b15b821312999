// The pictures' text and unit layout: notes and captions wrapped to the plot's width (Latin
// words kept whole, Chinese names broken between characters), and the display unit of a
// quantity from its largest peak (that every panel of a quantity takes the same one is tested
// on a whole picture in plot_command_test.cpp).
#include "plot_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& lines, const char* between) {
    std::string s;
    for (size_t k = 0; k < lines.size(); ++k) s += (k ? between : "") + lines[k];
    return s;
}

}  // namespace

TEST(PlotLayout, TextIsWrappedToTheWidthAndNothingIsLost) {
    const struct {
        const char* text;
        double width;
        const char* between;  // what joins the lines back into the text
        size_t lines;
    } cases[] = {
        {"outside the window: reclosure 468.2 ms, repeated fault start 518.2 ms, protection trip "
         "(three-pole) 548.2 ms",
         300, " ", 3},
        {"short", 300, "", 1},
        {"", 300, "", 1},
        {"220kV甲线故障录波器的第二条线路A相电流通道名称很长很长很长很长很长很长", 120, "", 4},
        {"averyveryveryveryveryverylongwordwithoutanyspace", 60, "", 6},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = WrapText(c.text, c.width, 11);
        EXPECT_EQ(lines.size(), c.lines) << c.text;
        for (const std::string& line : lines) EXPECT_LE(TextWidth(line, 11), c.width) << line;
        EXPECT_EQ(Joined(lines, c.between), c.text);
    }
    // A wide character is drawn a whole em wide, a Latin one about 0.6 em.
    EXPECT_DOUBLE_EQ(TextWidth("甲线", 10), 20);
    EXPECT_DOUBLE_EQ(TextWidth("UA", 10), 12);
    EXPECT_DOUBLE_EQ(TextWidth("Δt ·", 10), 24);
}

TEST(PlotLayout, DisplayUnitFromTheLargestPeak) {
    const struct {
        const char* base;
        double peak;
        const char* unit;
        double factor;
    } units[] = {{"A", 999.9, "A", 1}, {"A", 1000, "kA", 0.001}, {"V", 180e3, "kV", 0.001},
                 {"V", 57, "V", 1},    {"Hz", 5000, "Hz", 1},    {"", 2000, "", 1}};
    for (const auto& u : units) {
        const DisplayUnit d = DisplayUnitFor(u.base, u.peak);
        EXPECT_EQ(d.unit, u.unit) << u.base << " " << u.peak;
        EXPECT_EQ(d.factor, u.factor) << u.base << " " << u.peak;
    }
}
