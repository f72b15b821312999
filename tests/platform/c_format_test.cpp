/*
 * Checks that FormatC and PrintC produce the bytes printf would in the C locale, whatever locale
 * the process has set. Fixed tables pin the expected text for floating-point, integer, string and
 * star-width conversions, and a temporary file shows what PrintC writes and returns. The locale
 * test changes process-wide state and restores it before checking. On glibc, a broad sweep of
 * values is also compared with snprintf directly.
 */
#include "platform/c_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct DoubleCase {
    const char* format;
    double value;
    const char* expected;
};

// The report's own formats and the printf rules around them. Exact binary ties (102.25,
// 0.125, 2.5) round to even, as glibc's printf does, whatever the platform's runtime would do.
TEST(FormatCTest, FloatingPointAsPrintfInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    // Some rows pin rules that are easily lost: '-' overrides the zero flag, and infinity is
    // padded with blanks even under it. %g turns to exponent form once the exponent reaches the
    // precision, so %-.5g prints 123456 as 1.2346e+05 but keeps 0.0001234567 in fixed form at
    // exponent -4.
    const DoubleCase cases[] = {
        {"%7.3lf", 102.25, "102.250"},
        {"%.1f", 102.25, "102.2"},
        {"%.1f", 102.35, "102.3"},  // 102.35 is 102.34999... in binary
        {"%.1f", 102.75, "102.8"},
        {"%.2f", 0.125, "0.12"},
        {"%.2f", 0.375, "0.38"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 1.5, "2"},
        {"%.0f", 2.5, "2"},
        {"%4.1f", 101.7965, "101.8"},
        {"%4.1f", 3.14159, " 3.1"},
        {"%3.1f", -0.04, "-0.0"},
        {"%5.1lf", -0.0, " -0.0"},
        {"%-7.3f", 1.5, "1.500  "},
        {"%-6.1lf", 12.0, "12.0  "},
        {"% 8.3f", 2.0, "   2.000"},
        {"%+.2f", 2.0, "+2.00"},
        {"%08.2f", -1.5, "-0001.50"},
        {"%-08.2f", -1.5, "-1.50   "},
        {"%7.4f", 1e-5, " 0.0000"},
        {"%.3f", 123456789.0625, "123456789.062"},
        {"%6.2lf", 1e20, "100000000000000000000.00"},
        {"%#.0f", 2.0, "2."},
        {"%f", 1.0 / 3.0, "0.333333"},
        {"%-.5g", 0.0001234567, "0.00012346"},
        {"%-.5g", 123456.0, "1.2346e+05"},
        {"%-.5g", 100.0, "100"},
        {"%-.5g", 0.0, "0"},
        {"%g", 1e-5, "1e-05"},
        {"%G", 1e-5, "1E-05"},
        {"%#g", 1.0, "1.00000"},
        {"%#.3g", 1e7, "1.00e+07"},
        {"%.0g", 26.0, "3e+01"},
        {"%.0g", 25.0, "2e+01"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%.0e", 5.0, "5e+00"},
        {"%#.0e", 5.0, "5.e+00"},
        {"%E", 1e-300, "1.000000E-300"},
        {"%7.3f", inf, "    inf"},
        {"%-7.3f", -inf, "-inf   "},
        {"%07.3f", inf, "    inf"},
        {"%F", inf, "INF"},
        {"%5.1f", std::numeric_limits<double>::quiet_NaN(), "  nan"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(FormatC(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(FormatCTest, IntegersTextAndWidthsAsPrintf) {
    EXPECT_EQ(FormatC("%04d|%04d|%02u|%03u|%d", 7, -7, 5u, 42u, 0), "0007|-007|05|042|0");
    // 4000000000 is beyond a signed 32-bit value and -9000000000 needs 64 bits, so a wrong
    // argument width or signedness shows up here.
    EXPECT_EQ(FormatC("%ld|%lu|%lld|%x|%X", -5L, 4000000000UL, -9000000000LL, 255u, 255u),
              "-5|4000000000|-9000000000|ff|FF");
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from a plain
    // negation.
    EXPECT_EQ(FormatC("%d|%+d|% d|%5d|%-5d|", INT32_MIN, 3, 3, -42, 42), "-2147483648|+3| 3|  -42|42   |");
    // Precision sets a minimum digit count, and zero with precision 0 has no digits at all: %.0d
    // prints nothing and %5.0d five blanks. The # prefix for hexadecimal is dropped for zero.
    EXPECT_EQ(FormatC("%.3d|%.0d|%5.0d|%5.2d|%#o|%#x|%#X|%#x", 5, 0, 0, 3, 8u, 255u, 255u, 0u),
              "005||     |   03|010|0xff|0XFF|0");
    // Length modifiers narrow the promoted argument: 300 - 256 = 44 for hh and 70000 - 65536 =
    // 4464 for h.
    EXPECT_EQ(
        FormatC("%hhd|%hu|%zu|%jd", 300, 70000, static_cast<std::size_t>(12), static_cast<intmax_t>(-1)),
        "44|4464|12|-1");
    // A negative star width means left-justified with the width's absolute value. 1.005 prints as
    // 1.00 because the nearest double lies just below it.
    EXPECT_EQ(FormatC("%*d|%-*d|%.*f", 4, 1, -4, 2, 2, 1.005), "   1|2   |1.00");
    EXPECT_EQ(FormatC("%s|%-22s|%5s|%.2s|%c|%3c", "ab", "unit:", "x", "abcdef", 'q', 'r'),
              "ab|unit:                 |    x|ab|q|  r");
    EXPECT_EQ(FormatC("100%% %s\r\n", "done"), "100% done\r\n");
    // GBK bytes pass through untouched.
    EXPECT_EQ(FormatC("\xB9\xCA\xD5\xCF: %s", "\xCF\xDF\xC2\xB7"), "\xB9\xCA\xD5\xCF: \xCF\xDF\xC2\xB7");
}

TEST(FormatCTest, PrintCWritesTheFormattedBytes) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // The result counts bytes: five for the number, three for " ms" and two for the line end.
    // 20.25 is an exact tie and goes to the even 20.2.
    EXPECT_EQ(PrintC(f, "%5.1f ms\r\n", 20.25), 10);
    // A stream must be repositioned between writing and reading.
    std::rewind(f);
    // Zero-filled and larger than the text, so the bytes read back are already terminated.
    char buffer[32] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 10u);
    EXPECT_EQ(std::string(buffer), " 20.2 ms\r\n");
    std::fclose(f);
    EXPECT_LT(PrintC(nullptr, "%d", 1), 0);
}

// A host program that has switched its numbers to a decimal comma changes nothing.
TEST(FormatCTest, IgnoresTheProcessLocale) {
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The same locales go by different names on different platforms; the first one accepted is
    // used.
    const char* names[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252", "de-DE"};
    bool switched = false;
    for (const char* name : names)
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched) GTEST_SKIP() << "no decimal-comma locale on this machine";
    char platform[32];
    // The control: the platform's own printf must show a comma, or the comparison would prove
    // nothing.
    std::snprintf(platform, sizeof platform, "%.1f", 1.5);
    const std::string ours = FormatC("%.1f|%7.3lf|%-.5g", 1.5, 102.25, 0.5);
    // Both strings are made by now, so the old locale returns before the checks and later tests
    // are unaffected.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(std::string(platform), "1,5") << "the locale did not take effect";
    EXPECT_EQ(ours, "1.5|102.250|0.5");
}

#if defined(__GLIBC__)
// glibc's printf in the C locale is the reference the reports were written with: the formatter
// agrees with it on the report's formats over values of every magnitude, binary ties and
// the halfway decimals that are not ties.
TEST(FormatCTest, AgreesWithGlibcPrintf) {
    const char* formats[] = {"% 8.3f", "%-.5g", "%-5.1lf", "%-7.3f", "%4.1f",  "%5.1f", "%6.1f", "%6.2lf",
                             "%7.3lf", "%7.4f", "%.3f",    "%3.1f",  "%08.2f", "%+.0f", "%e",    "%#g"};
    std::vector<double> values = {0.0, -0.0, 1e-320, 5e-324, 1e300, -1e300, 999.95, 99.995, 0.05};
    for (int k = -4000; k <= 4000; ++k) values.push_back(k / 8.0);  // exact ties at 1 and 2 decimals
    for (int k = 0; k <= 2000; ++k) values.push_back(k * 0.05 + 0.025);
    // The fixed seed repeats the same values on each run with the same library, so a reported
    // difference can be reproduced.
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    // Exponents in steps of three scale the values by 2^-36 to 2^36, from about 1.5e-11 to 6.9e10.
    for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(mantissa(random), exponent(random) * 3));
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<double>(static_cast<float>(mantissa(random) * 100)));
    int differences = 0;
    for (const char* format : formats)
        for (double v : values) {
            // 1e300 in fixed notation takes 301 digits before the point, so a small buffer would
            // cut the reference short.
            char reference[512];
            std::snprintf(reference, sizeof reference, format, v);
            const std::string ours = FormatC(format, v);
            // Each difference is counted, but only the first ten are printed.
            if (ours != reference && ++differences <= 10)
                ADD_FAILURE() << format << " of " << v << ": " << ours << " vs " << reference;
        }
    EXPECT_EQ(differences, 0);
}
#endif

}  // namespace
