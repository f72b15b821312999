// velkorn html in a real browser: Debian's chromium, run headless, renders the page without a
// console message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Headless chromium on a page; its console messages and the engine's own log go to stderr.
CliRun Chromium(const TempDir& dir, const std::string& page, const std::string& action) {
    CliRun run;
    const std::string log = dir.file("chromium.log");
    const std::string command =
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run "
        "--host-resolver-rules='MAP * ~NOTFOUND' --enable-logging=stderr --log-level=0 "
        "--user-data-dir=" +
        ShellQuote(dir.file("profile")) + " " + action + " " + ShellQuote("file://" + page) + " >" +
        ShellQuote(dir.file("chromium.out")) + " 2>" + ShellQuote(log);
    run.exitCode = std::system(command.c_str());
    run.out = ReadFileBytes(dir.file("chromium.out"));
    run.err = ReadFileBytes(log);
    return run;
}

}  // namespace

TEST(HtmlCommand, ChromiumRendersThePageHeadlessWithoutConsoleMessages) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    for (const char* ext : {".CFG", ".dat", ".inf"})
        dir.copyIn(kSamples + "/line_an_fault/LINE_AN" + std::string(ext), std::string("LINE_AN") + ext);
    const CliRun run = RunVelkorn("html " + ShellQuote(dir.file("LINE_AN.CFG")) + " -o " +
                                  ShellQuote(dir.file("page.html")));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const CliRun shot = Chromium(
        dir, dir.file("page.html"),
        "--hide-scrollbars --window-size=1050,1800 --screenshot=" + ShellQuote(dir.file("page.png")));
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    EXPECT_EQ(shot.err.find(":CONSOLE"), std::string::npos) << shot.err;
    const std::string png = ReadFileBytes(dir.file("page.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(BigEndian32(png, 16), 1050u);
    EXPECT_EQ(BigEndian32(png, 20), 1800u);
    // A drawn page, not a blank one (a blank PNG of this size is a few kB).
    EXPECT_GT(png.size(), 60000u);

    // The browser's own reading of the page: the inline SVG and the tables are in its DOM.
    const CliRun dom = Chromium(dir, dir.file("page.html"), "--dump-dom");
    ASSERT_EQ(dom.exitCode, 0) << dom.err;
    EXPECT_EQ(dom.err.find(":CONSOLE"), std::string::npos) << dom.err;
    EXPECT_NE(dom.out.find("<svg"), std::string::npos);
    EXPECT_NE(dom.out.find("class=\"mark fault-end\""), std::string::npos);
    EXPECT_NE(dom.out.find("<table class=\"events\">"), std::string::npos);
}
