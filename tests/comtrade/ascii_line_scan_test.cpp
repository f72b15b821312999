// The line scan of every kernel level this processor runs against the scan written byte by
// byte, on lines of every length around the 64-byte blocks, at every alignment, with the bytes
// after the line end full of separators that must not be taken.
#include "comtrade/ascii_line_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "comtrade/comtrade_kernels.h"

namespace {

using velkorn::comtrade::LineScan;
using velkorn::comtrade::LineScanner;

// The answer for the whole line, whatever number of commas a kernel is later asked for.
struct ExpectedScan {
    std::size_t newline;
    std::vector<std::size_t> commas;  // all of them
    bool plain;
};

// The line must contain an LF, since its position bounds both loops. One CR directly before the LF
// belongs to the line end and does not count against plain. In "1,2\r\r\n" the LF is at 5 and stop
// is 4, so the CR at 3 is still tested and makes the line not plain.
ExpectedScan ScanByteByByte(const std::string& line) {
    ExpectedScan e{line.find('\n'), {}, true};
    std::size_t stop = e.newline;
    if (stop > 0 && line[stop - 1] == '\r') --stop;
    for (std::size_t i = 0; i < e.newline; ++i)
        if (line[i] == ',') e.commas.push_back(i);
    for (std::size_t i = 0; i < stop; ++i) {
        const char c = line[i];
        const bool digit = c >= '0' && c <= '9';
        // A minus is plain only as the first byte of a field. A lone "-" passes, while "1,2-3" and
        // the second minus of "--5" do not.
        const bool openingMinus = c == '-' && (i == 0 || line[i - 1] == ',');
        if (!digit && c != ',' && !openingMinus) e.plain = false;
    }
    return e;
}

// A line of mostly plain fields, sometimes with the bytes that make it not plain.
std::string RandomLine(std::mt19937& random, std::size_t length) {
    // The draw from this literal uses sizeof less one to leave out its closing NUL. The odd array
    // has no terminator, so its whole size is used and its NUL is one of the bytes to draw.
    // Neither holds an LF, so the one added later is the first in the line.
    static const char plain[] = "0123456789,,,,---";
    static const char odd[] = {'\r', ' ', '+', '.',    'x',    '\0',   '\x1A',
                               '\t', '/', ':', '\xAC', '\xAD', '\xB0', '\x80'};
    std::string line(length, '0');
    // Half of the lines draw from the plain bytes alone. In the others about one byte in twelve is
    // odd. Even the first kind can turn out not plain through a misplaced minus.
    const bool allPlain = random() % 2 == 0;
    for (char& c : line)
        c = !allPlain && random() % 12 == 0 ? odd[random() % sizeof odd]
                                            : plain[random() % (sizeof plain - 1)];
    return line;
}

TEST(AsciiLineScanTest, EveryKernelLevelFindsWhatTheByteByByteScanFinds) {
    // The levels are walked as numbers from 0 up to the widest one this processor runs. A level
    // above that could use instructions it does not have.
    std::vector<std::pair<const char*, LineScanner>> kernels;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(WidestKernelLevel()); ++k) {
        const KernelLevel level = static_cast<KernelLevel>(k);
        kernels.emplace_back(KernelLevelName(level),
                             KernelsAt(velkorn::comtrade::ComtradeKernelTable(), level).scanLine);
    }

    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    // The larger lengths sit on and beside powers of two. The added LF makes each line one byte
    // longer, so 255 fills 256 bytes exactly.
    for (std::size_t n : {255, 256, 257, 511, 512, 513, 640, 1000, 4095, 4096, 4097}) lengths.push_back(n);
    const std::string cases[] = {"-1,-2,3\r", "1,2\r\r", "\r", "-", ",-,,--5,", "1,2-3", "7\r8,9"};
    std::vector<std::string> lines(std::begin(cases), std::end(cases));
    for (const std::size_t n : lengths)
        for (int k = 0; k < 3; ++k) {
            std::string line = RandomLine(random, n);
            if (n > 0 && k == 1) line.back() = '\r';  // a CR LF line end
            lines.push_back(line);
        }
    for (std::string line : lines) {
        line += '\n';
        const ExpectedScan expected = ScanByteByByte(line);
        for (const std::size_t align : {0, 1, 7, 31, 63}) {
            // The line at every alignment, followed by 64 bytes of commas and LFs, not text.
            std::string buffer(align, '7');
            // The digits in front matter too: a kernel that looked at the byte before the line
            // would see 7 there and refuse an opening minus.
            buffer += line;
            for (int k = 0; k < 64; ++k) buffer += k % 2 ? ',' : '\n';
            // The longest line has 4097 bytes before its LF, so 5000 asks for more commas than any
            // line holds, and 0 asks for none.
            for (const int32_t wanted : {0, 1, 3, 17, 5000}) {
                for (const auto& [name, scan] : kernels) {
                    // The array has kLineScanSlack entries beyond those asked for. Only the first
                    // found entries are compared, so what a kernel leaves in the rest does not
                    // matter.
                    std::vector<std::size_t> commaAt(
                        static_cast<std::size_t>(wanted + velkorn::comtrade::kLineScanSlack), 0);
                    const LineScan got = scan(buffer.data() + align, commaAt.data(), wanted);
                    const std::string what = std::string(name) + " on \"" + line.substr(0, 40) + "\" (" +
                                             std::to_string(line.size()) + " bytes) at " +
                                             std::to_string(align) + ", " + std::to_string(wanted) +
                                             " commas asked";
                    // The line end and the plain flag cover the whole line even when few or no
                    // commas are asked for, so a scan may not stop at the last comma wanted.
                    ASSERT_EQ(got.newline, expected.newline) << what;
                    ASSERT_EQ(got.plain, expected.plain) << what;
                    const std::size_t found =
                        std::min<std::size_t>(expected.commas.size(), static_cast<std::size_t>(wanted));
                    ASSERT_EQ(static_cast<std::size_t>(got.commas), found) << what;
                    for (std::size_t i = 0; i < found; ++i)
                        ASSERT_EQ(commaAt[i], expected.commas[i]) << what << ", comma " << i;
                }
            }
        }
    }
}

}  // namespace
