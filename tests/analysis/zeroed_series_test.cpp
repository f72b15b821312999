// The working series keep the value semantics of a vector of f32 whatever their storage held
// before: entries a series grows by are zeros (or the value asked for), also where it shrank
// before, and copies are independent.
#include "analysis/zeroed_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

TEST(ZeroedSeries, NewEntriesAreZerosOrTheValueGiven) {
    ZeroedSeries s;
    s.assign(100000, 0.0f);
    ASSERT_EQ(s.size(), 100000u);
    for (float v : s) ASSERT_EQ(v, 0.0f);
    s[5] = 3.0f;
    s[99999] = 4.0f;
    // Shrinking and growing again within the storage: the regrown entries are zeros again.
    s.resize(10);
    s.resize(100000);
    EXPECT_EQ(s[5], 3.0f);
    EXPECT_EQ(s[99999], 0.0f);
    s.resize(200000, 7.0f);
    EXPECT_EQ(s[99999], 0.0f);
    EXPECT_EQ(s[100000], 7.0f);
    EXPECT_EQ(s[199999], 7.0f);
    // A negative zero is written, not taken for the storage's zeros.
    ZeroedSeries n;
    n.assign(4, -0.0f);
    EXPECT_TRUE(std::signbit(n[3]));
    n.assign(2, 1.5f);
    EXPECT_EQ(n.size(), 2u);
    EXPECT_EQ(n[1], 1.5f);
}

TEST(ZeroedSeries, CopiesAndMovesOwnTheirEntries) {
    ZeroedSeries a(3);
    a[0] = 1.0f;
    ZeroedSeries b = a;
    b[0] = 2.0f;
    EXPECT_EQ(a[0], 1.0f);
    ZeroedSeries c = std::move(b);
    EXPECT_EQ(c[0], 2.0f);
    EXPECT_TRUE(b.empty());
    a = c;
    EXPECT_EQ(a[0], 2.0f);
    c.clear();
    EXPECT_TRUE(c.empty());
    a.release();
    EXPECT_EQ(a.data(), nullptr);
}

TEST(ZeroedSeries, SeriesOfOneBlockAreSeparateZeros) {
    ZeroedSeries a, b, c;
    a.assign(5, 9.0f);
    ZeroedSeries* all[] = {&a, &b, &c};
    ZeroedSeries::AssignZeros(all, 3, 50000);
    for (ZeroedSeries* s : all) {
        ASSERT_EQ(s->size(), 50000u);
        for (float v : *s) ASSERT_EQ(v, 0.0f);
    }
    a[49999] = 1.0f;
    c[0] = 2.0f;
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(b[49999], 0.0f);
    // Growing past the block keeps the entries, in storage of its own.
    b.resize(60000, 3.0f);
    b[0] = 4.0f;
    EXPECT_EQ(c[0], 2.0f);
    EXPECT_EQ(b[59999], 3.0f);
    // The block outlives any one of its series.
    a.release();
    EXPECT_EQ(c[0], 2.0f);
}

}  // namespace
