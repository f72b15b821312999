// Which changing contacts a picture draws when there are more than it has lanes for: the ones
// that gave the analysis's events are never the ones left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fault_picture.h"

namespace {

FindingEvent EventOn(int channel) {
    FindingEvent e;
    e.data.Channel = channel;
    return e;
}

}  // namespace

TEST(StatusLanes, ContactsThatGaveEventsAreKeptWhenLanesRunOut) {
    const int analog = 8;
    std::vector<int> changing;
    for (int s = 0; s < 40; ++s) changing.push_back(s);
    AnalysisFindings findings;
    // A trip on status 37 and a breaker on status 30; the fault start names no contact (-1) and
    // an analog channel is never a lane.
    for (const int channel : {-1, analog + 37, analog + 30, 3, analog + 37})
        findings.events.push_back(EventOn(channel));
    const std::vector<int> drawn = LanesToDraw(changing, findings, analog);
    ASSERT_EQ(drawn.size(), kMaxStatusLanes);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 37), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 30), drawn.end());
    // The rest in channel order: 0 .. 21.
    EXPECT_EQ(drawn.front(), 0);
    EXPECT_EQ(drawn[kMaxStatusLanes - 3], 21);
    // Within the lanes there are, every changing contact is drawn.
    const std::vector<int> few(changing.begin(), changing.begin() + kMaxStatusLanes);
    EXPECT_EQ(LanesToDraw(few, findings, analog), few);
}
