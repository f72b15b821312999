// The statuses of the recording's input stages as a host program sees them through the exports.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// Changes only the first occurrence. If the fixture no longer holds the text, the check fails and
// names it, instead of letting a case run unnoticed on unspoiled input.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The first `lines` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, int lines) {
    // Each step moves just past the next line end. The text must hold at least that many, as npos
    // + 1 wraps to 0 and would start again at the front.
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

TEST(InputStatusTest, EachBadInputEndsTheCallWithItsStatus) {
    const std::string cfg = ReadFileBytes(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.CFG");
    const std::string dat = ReadFileBytes(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.dat");
    // With line ends at 9 and 19 this takes 10 characters from position 10, so the second line
    // keeps its line end.
    const std::string secondLine =
        dat.substr(dat.find('\n') + 1, dat.find('\n', dat.find('\n') + 1) - dat.find('\n'));
    struct Case {
        const char* what;
        std::string cfg;
        std::string dat;
        int32_t status;
    };
    // Each row after the valid one spoils a single spot in one of the two files, so its status
    // belongs to that defect.
    const Case cases[] = {
        {"valid", cfg, dat, 0},
        {"configuration ends early", cfg.substr(0, cfg.find("50\r\n")), dat, VELKORN_E_SHORT},
        {"no separator on line 1", Replaced(cfg, "HANDMADE STATION,REC1,1999", "HANDMADE STATION"), dat,
         VELKORN_E_SHORT},
        {"rate count 0", Replaced(cfg, "\r\n1\r\n1000,200", "\r\n0\r\n1000,200"), dat, VELKORN_E_FORMAT},
        {"rate line without comma", Replaced(cfg, "1000,200", "1000 200"), dat, VELKORN_E_FORMAT},
        {"file type with a trailing blank", Replaced(cfg, "ASCII", "ASCII "), dat, VELKORN_E_FILE_TYPE},
        {"unknown file type", Replaced(cfg, "ASCII", "FLOAT64"), dat, VELKORN_E_FILE_TYPE},
        {"data file ends early", cfg, FirstLines(dat, 100), VELKORN_E_SHORT},
        {"claim beyond the data file", Replaced(cfg, "1000,200", "1000,2000000000"), dat, VELKORN_E_SHORT},
        {"data line without its fields", cfg, Replaced(dat, secondLine, "2,1000\r\n"), VELKORN_E_FORMAT},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("REC1.CFG", c.cfg);
        dir.write("REC1.dat", c.dat);
        std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary;
        // Filled with a non-zero pattern so that the zeros expected below can only come from the
        // call.
        summary.fill(0xAB);
        EXPECT_EQ(AnalysisCOMTRADE(dir.file("REC1.CFG").c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr),
                  c.status)
            << c.what;
        // The record is cleared on every outcome, the valid recording included.
        std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> zero{};
        EXPECT_EQ(summary, zero) << c.what;
        EXPECT_FALSE(FileExists(dir.file("REC1.rpt"))) << c.what;
    }
}

}  // namespace
