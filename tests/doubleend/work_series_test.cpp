// The forty working series are obtained together and released together.
#include <gtest/gtest.h>

#include <vector>

#include "doubleend/double_end_locator.h"

namespace {

std::vector<const std::vector<float>*> AllSeries(const CDoubleEndLocator& l) {
    std::vector<const std::vector<float>*> all;
    for (const EndSeries* end : {&l.Local, &l.Remote}) {
        for (int p = 0; p < 3; ++p) {
            for (const auto* s :
                 {&end->VoltageRe[p], &end->VoltageIm[p], &end->CurrentRe[p], &end->CurrentIm[p]})
                all.push_back(s);
        }
        for (const auto* s : {&end->U2Re, &end->U2Im, &end->I2Re, &end->I2Im}) all.push_back(s);
    }
    for (const auto* s : {&l.PreFaultUaRe, &l.PreFaultUaIm, &l.PreFaultIaRe, &l.PreFaultIaIm, &l.FarEndRe,
                          &l.FarEndIm, &l.FarEndAngle, &l.InstantDistance})
        all.push_back(s);
    return all;
}

TEST(WorkSeries, AllFortySeriesHaveTheWorkingLengthUntilReleased) {
    CDoubleEndLocator locator;
    ASSERT_EQ(AllSeries(locator).size(), 40u);
    ASSERT_TRUE(locator.AllocateWork(1234));
    EXPECT_EQ(locator.WorkLength(), 1234u);
    for (const auto* s : AllSeries(locator)) EXPECT_EQ(s->size(), 1234u);
    locator.ReleaseWork();
    EXPECT_EQ(locator.WorkLength(), 0u);
    for (const auto* s : AllSeries(locator)) EXPECT_EQ(s->capacity(), 0u);
}

TEST(WorkSeries, AFailedRequestKeepsNothing) {
    CDoubleEndLocator locator;
    ASSERT_TRUE(locator.AllocateWork(10));
    // More than any vector can hold: refused before anything is obtained.
    EXPECT_FALSE(locator.AllocateWork(std::vector<float>().max_size() + 1));
    EXPECT_EQ(locator.WorkLength(), 0u);
    for (const auto* s : AllSeries(locator)) EXPECT_EQ(s->capacity(), 0u);
}

}  // namespace
