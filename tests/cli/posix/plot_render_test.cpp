// velkorn plot's picture read by other programs: well-formed XML to xmllint, and an SVG that
// librsvg's rsvg-convert draws (both come with the set-up script).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

// A failed ASSERT here leaves only this helper, so the calling loop still goes on to the next
// recording. That is why the messages carry cfg: it tells which recording failed.
void ExpectReadableByOtherPrograms(const TempDir& dir, const std::string& cfg) {
    const CliRun run = RunVelkorn("plot " + ShellQuote(cfg) + " -o " + ShellQuote(dir.file("p.svg")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::system(("xmllint --noout " + ShellQuote(dir.file("p.svg"))).c_str()), 0) << cfg;
    // The same p.png name serves every recording. Without the removal, a converter that returned 0
    // but wrote nothing would pass on the picture left by the recording before.
    std::remove(dir.file("p.png").c_str());
    EXPECT_EQ(
        std::system(("rsvg-convert " + ShellQuote(dir.file("p.svg")) + " -o " + ShellQuote(dir.file("p.png")))
                        .c_str()),
        0)
        << cfg;
    const std::string png = ReadFileBytes(dir.file("p.png"));
    ASSERT_GT(png.size(), 8u) << cfg;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << cfg;
}

}  // namespace

TEST(PlotCommand, PictureIsWellFormedXmlAndRenders) {
    // The shell's command -v returns 0 only for a program it can find, so both tools are looked up
    // before any file is made.
    const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    const bool rsvg = std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
    if (!xmllint || !rsvg)
        GTEST_SKIP() << "xmllint or rsvg-convert is not installed (scripts/setup.sh installs them)";
    const std::string samples = std::string(VELKORN_SOURCE_DIR) + "/samples";
    const struct {
        const char* folder;
        const char* base;
        const char* configuration;
    } shipped[] = {{"line_an_fault", "LINE_AN", ".inf"}, {"reclose_permanent_ext", "RECLOSE", ".ext"}};
    TempDir dir;
    // The third extension differs by recording: LINE_AN brings .inf and RECLOSE brings .ext. All
    // land in one folder, so the base names must differ.
    for (const auto& r : shipped)
        for (const std::string ext : {".CFG", ".dat", r.configuration})
            dir.copyIn(samples + "/" + r.folder + "/" + r.base + ext, r.base + ext);
    ASSERT_TRUE(Synthesise(dir.path(), "SIM", "--fault=CA --fault.km=70 --trip=three"));
    for (const char* base : {"LINE_AN", "RECLOSE", "SIM"})
        ExpectReadableByOtherPrograms(dir, dir.file(base) + ".CFG");
}
