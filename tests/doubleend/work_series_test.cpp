// The thirty-three working series are obtained together and released together.
#include <gtest/gtest.h>

#include <vector>

#include "doubleend/double_end_locator.h"

namespace {

using velkorn::doubleend::EndSeries;
using velkorn::doubleend::WorkSeries;

// Returns pointers to the vector objects inside w, not to their data, so sizes and capacities are
// read live; w must outlive the result.
std::vector<const std::vector<float>*> AllSeries(const WorkSeries& w) {
    std::vector<const std::vector<float>*> all;
    for (const EndSeries* end : {&w.Local, &w.Remote}) {
        for (int p = 0; p < 3; ++p) {
            for (const auto* s :
                 {&end->VoltageRe[p], &end->VoltageIm[p], &end->CurrentRe[p], &end->CurrentIm[p]})
                all.push_back(s);
        }
        // Each end gives 3 phases x 4 series plus these 4, so 16; both ends give 32, and
        // InstantDistance is the 33rd.
        for (const auto* s : {&end->URe, &end->UIm, &end->IRe, &end->IIm}) all.push_back(s);
    }
    all.push_back(&w.InstantDistance);
    return all;
}

TEST(WorkSeries, AllThirtyThreeSeriesHaveTheWorkingLengthUntilReleased) {
    WorkSeries work;
    // Holds before Allocate because the helper walks members, not lengths. A series added to
    // WorkSeries must also be added to AllSeries, or these checks pass without covering it.
    ASSERT_EQ(AllSeries(work).size(), 33u);
    ASSERT_TRUE(work.Allocate(1234));
    EXPECT_EQ(work.Length(), 1234u);
    for (const auto* s : AllSeries(work)) EXPECT_EQ(s->size(), 1234u);
    work.Release();
    EXPECT_EQ(work.Length(), 0u);
    // Capacity, not size: a mere clear() would bring the size to 0 yet could keep the storage.
    for (const auto* s : AllSeries(work)) EXPECT_EQ(s->capacity(), 0u);
}

TEST(WorkSeries, AFailedRequestKeepsNothing) {
    WorkSeries work;
    // Succeeds first so that the refused request below has ten-element series to drop; the length
    // must then read 0, not 10.
    ASSERT_TRUE(work.Allocate(10));
    // More than any vector can hold: refused before anything is obtained.
    EXPECT_FALSE(work.Allocate(std::vector<float>().max_size() + 1));
    EXPECT_EQ(work.Length(), 0u);
    for (const auto* s : AllSeries(work)) EXPECT_EQ(s->capacity(), 0u);
}

TEST(WorkSeries, TheLocatorHoldsTheSeriesOfItsCall) {
    CDoubleEndLocator locator;
    ASSERT_TRUE(locator.AllocateWork(64));
    EXPECT_EQ(locator.WorkLength(), 64u);
    for (const auto* s : AllSeries(locator.Work)) EXPECT_EQ(s->size(), 64u);
    locator.ReleaseWork();
    EXPECT_EQ(locator.WorkLength(), 0u);
    for (const auto* s : AllSeries(locator.Work)) EXPECT_EQ(s->capacity(), 0u);
}

}  // namespace
