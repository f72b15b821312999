// Text and axis layout of the pictures: how wide a label is drawn, notes wrapped to the width of
// the plot, and one display unit for each quantity (kA for every current when any current
// reaches a kiloampere, so no panel shows kA beside another in A).
#pragma once

#include <string>
#include <vector>

// "%.*f" of v.
std::string FixedText(double v, int decimals);

// Width in px of UTF-8 text in the pictures' sans-serif face at fontSize: Latin letters and
// digits at about 0.6 em, CJK and other wide characters at 1 em.
double TextWidth(const std::string& utf8, double fontSize);

// The text broken at spaces (or between wide characters) into lines no wider than width; a word
// longer than a line is broken where it must be.
std::vector<std::string> WrapText(const std::string& utf8, double width, double fontSize);

// The display unit of a quantity whose values are in baseUnit ("V", "A", or any other unit
// text) with largest magnitude peak: "kV" or "kA" (factor 0.001) from 1000 on, else the base
// unit (factor 1); other units are kept as they are.
struct DisplayUnit {
    std::string unit;
    double factor = 1;  // display value = base value × factor
};
DisplayUnit DisplayUnitFor(const std::string& baseUnit, double peak);
