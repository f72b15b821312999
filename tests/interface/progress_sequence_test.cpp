// The whole progress sequence of an analysis of the shipped line recording, received the way a
// host program on this platform receives it.
#include "interface/progress_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/progress_log.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

TEST(ProgressSequenceTest, TheShippedLineRecordingSendsEveryStageInOrder) {
    TempDir dir;
    for (const char* ext : {"CFG", "dat", "inf"})
        dir.copyIn(std::string(VELKORN_SOURCE_DIR) + "/samples/line_an_fault/LINE_AN." + ext,
                   std::string("LINE_AN.") + ext);
    ProgressLog progress;
    ASSERT_NE(progress.target(), nullptr);
    EXPECT_EQ(Velkorn_UseIOFlag_MSG_RWRPT(dir.file("LINE_AN.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr,
                                          0, progress.target(), 0),
              VELKORN_OK);
    EXPECT_TRUE(progress.AllAreAnalysisProgress());
    EXPECT_EQ(progress.messages, kLineRecordingProgress);
}

}  // namespace
