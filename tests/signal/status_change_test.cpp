/*
 * Checks two searches over a status channel stored as floats. FindStatusChange looks for the first
 * sample that differs from a reference state, while FindStatusDeparture starts at a given position
 * and wants a step away from the reference, not merely a differing sample. Both return a position,
 * and 0 also serves as the answer for nothing found. The first two groups are table-driven, and
 * the last test compares the searches on one channel.
 */
#include "signal/status_change.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace velkorn::signal {
namespace {

struct StatusCase {
    const char* what;
    int count;
    float before;  // value at positions before changeAt
    int changeAt;  // first position holding `after` (count = never)
    float after;
    // State the samples are compared with after their fraction is dropped, so 0.99 and -0.99 both
    // still count as 0.
    int reference;
    // 0 is ambiguous: it is expected for a channel that differs from position 0 on, for one that
    // never changes and for an empty one.
    int expected;
};

class FindStatusChangeCases : public ::testing::TestWithParam<StatusCase> {};

TEST_P(FindStatusChangeCases, FirstDifferingPositionOrZero) {
    const StatusCase& c = GetParam();
    std::vector<float> samples(c.count);
    for (int p = 0; p < c.count; ++p) samples[p] = p < c.changeAt ? c.before : c.after;
    EXPECT_EQ(FindStatusChange(samples.data(), c.count, c.reference), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Channels, FindStatusChangeCases,
                         ::testing::Values(StatusCase{"closes at 37", 100, 0.0f, 37, 1.0f, 0, 37},
                                           StatusCase{"opens at 37", 100, 1.0f, 37, 0.0f, 1, 37},
                                           StatusCase{"changed before the segment", 100, 1.0f, 0, 1.0f, 0, 0},
                                           StatusCase{"never changes", 100, 0.0f, 100, 1.0f, 0, 0},
                                           StatusCase{"last sample", 100, 0.0f, 99, 1.0f, 0, 99},
                                           StatusCase{"0.99 truncates to 0", 100, 0.0f, 37, 0.99f, 0, 0},
                                           StatusCase{"-0.99 truncates to 0", 100, 0.0f, 37, -0.99f, 0, 0},
                                           StatusCase{"NaN differs", 100, 0.0f, 37, NAN, 0, 37},
                                           StatusCase{"huge value differs", 100, 0.0f, 37, 1e30f, 0, 37},
                                           StatusCase{"empty segment", 0, 0.0f, 0, 1.0f, 0, 0}),
                         [](const auto& info) {
                             // "closes at 37" -> ClosesAt37
                             std::string name;
                             bool wordStart = true;
                             for (const char* p = info.param.what; *p != '\0'; ++p) {
                                 // std::isalnum and std::toupper are undefined for negative char
                                 // values, hence the unsigned copy.
                                 const unsigned char ch = static_cast<unsigned char>(*p);
                                 if (std::isalnum(ch)) {
                                     name += static_cast<char>(wordStart ? std::toupper(ch) : ch);
                                     wordStart = false;
                                 } else {
                                     // Without the spelled-out sign the 0.99 and -0.99 cases would
                                     // share a name, and test names must be unique. "-0.99
                                     // truncates to 0" becomes Minus0_99TruncatesTo0.
                                     if (*p == '-') name += "Minus";
                                     if (*p == '.') name += "_";
                                     // Only a space starts a new capitalised word; after a sign or
                                     // a point the number simply goes on.
                                     wordStart = *p == ' ';
                                 }
                             }
                             return name;
                         });

// A command contact pulsed twice: 0 until 10, 1 for 10..19, 0 for 20..49, 1 from 50 on.
struct DepartureCase {
    // First position examined, itself included: from 10 still finds the step at 10.
    int from;
    int reference;
    int expected;
};

class FindStatusDepartureCases : public ::testing::TestWithParam<DepartureCase> {};

TEST_P(FindStatusDepartureCases, EachDepartureFromTheReferenceOnce) {
    std::vector<float> samples(60, 0.0f);
    for (int p = 10; p < 20; ++p) samples[p] = 1.0f;
    for (int p = 50; p < 60; ++p) samples[p] = 1.0f;
    const DepartureCase& c = GetParam();
    // Calling again from one past each result visits every departure once: 0 gives 10, 11 gives
    // 50, 51 gives 0. From 11 the rest of the pulse is passed over, because sample 10 already
    // differed from the reference.
    EXPECT_EQ(FindStatusDeparture(samples.data(), 60, c.reference, c.from), c.expected)
        << "from " << c.from << ", reference " << c.reference;
}

INSTANTIATE_TEST_SUITE_P(PulsedContact, FindStatusDepartureCases,
                         ::testing::Values(DepartureCase{0, 0, 10}, DepartureCase{10, 0, 10},
                                           DepartureCase{11, 0, 50}, DepartureCase{51, 0, 0},
                                           // Reference 1: the channel leaves it at 0 (not a
                                           // departure: no earlier sample) and at 20.
                                           DepartureCase{0, 1, 20}, DepartureCase{21, 1, 0}));

TEST(FindStatusDeparture, AgreesWithTheFirstChangeFromAReferenceStart) {
    std::vector<float> samples(100, 0.0f);
    for (int p = 37; p < 100; ++p) samples[p] = 1.0f;
    // The two agree because the channel starts at the reference; had it started away from it,
    // FindStatusChange would stop at position 0.
    EXPECT_EQ(FindStatusDeparture(samples.data(), 100, 0, 0), FindStatusChange(samples.data(), 100, 0));
    EXPECT_EQ(FindStatusDeparture(samples.data(), 0, 0, 0), 0);
    // A start beyond the last sample finds nothing, like an empty channel.
    EXPECT_EQ(FindStatusDeparture(samples.data(), 100, 0, 1000), 0);
}

}  // namespace
}  // namespace velkorn::signal
