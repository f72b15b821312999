// velkorn html end to end: a self-contained page (no script, no reference outside it). That a
// real browser renders it is tested on POSIX (posix/html_render_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

}  // namespace

TEST(HtmlCommand, PageIsSelfContained) {
    TempDir dir;
    for (const char* ext : {".CFG", ".dat", ".ext"})
        dir.copyIn(kSamples + "/reclose_permanent_ext/RECLOSE" + std::string(ext),
                   std::string("RECLOSE") + ext);
    const CliRun run = RunVelkorn("html " + ShellQuote(dir.file("RECLOSE.CFG")) + " -o " +
                                  ShellQuote(dir.file("page.html")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadFileBytes(dir.file("page.html"));
    for (const char* absent : {"<script", "src=", "href=", "url(", "@import", "<link", "https:"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    // The parts of the page: the picture, the events, the RMS values, the distance, the report.
    for (const char* present : {"<svg", "class=\"mark fault-start\"", "<table class=\"events\">",
                                "reclosure</td>", "<table class=\"rms\">", "class=\"distance\"", "19.977 km",
                                "line end, 100.0 km", "故障开始时间", "<meta charset=\"utf-8\">"})
        EXPECT_NE(page.find(present), std::string::npos) << present;
}

// The location estimates on the page: the band drawn on the line and every estimate listed.
TEST(HtmlCommand, DrawsTheBandOnTheLineAndListsTheEstimates) {
    TempDir dir;
    for (const char* ext : {".CFG", ".dat", ".ext"})
        dir.copyIn(kSamples + "/reclose_permanent_ext/RECLOSE" + std::string(ext),
                   std::string("RECLOSE") + ext);
    const CliRun run = RunVelkorn("html " + ShellQuote(dir.file("RECLOSE.CFG")) + " -o " +
                                  ShellQuote(dir.file("page.html")) + " --flags 0x11");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadFileBytes(dir.file("page.html"));
    for (const char* present : {"<rect class=\"band\"", "compensated band ", "<table class=\"estimates\">",
                                "<td>A+B</td>", "<td>compensated</td>"})
        EXPECT_NE(page.find(present), std::string::npos) << present;
}
