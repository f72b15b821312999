// The accuracy suite over its whole grid of synthesised faults: every fault is found on the
// faulted line among the lines of the bus, with its type, and located within the tolerance a
// crew can work with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "accuracy/accuracy_suite.h"
#include "support/temp_dir.h"

namespace {

// Distance tolerance in % of the line length by group; start tolerance in ms.
struct Tolerance {
    double distancePercent;
    double startMs;
};

Tolerance ToleranceOf(const std::string& group) {
    if (group.rfind("bolted", 0) == 0) return {1.0, 10.0};
    if (group.find("equal source angles") != std::string::npos && group.find("unequal") == std::string::npos)
        return {1.5, 10.0};
    if (group.find("unequal") != std::string::npos) return {25.0, 10.0};  // reactance effect, see README
    return {1.0, 10.0};
}

TEST(AccuracySuite, EveryGridFaultIsFoundTypedAndLocated) {
    TempDir dir;
    for (const auto& c : velkorn::accuracy::StandardGrid()) {
        const velkorn::accuracy::AccuracyResult r = velkorn::accuracy::RunCase(c, dir.path());
        const Tolerance t = ToleranceOf(c.group);
        const std::string what = c.group + ": " + c.label;
        ASSERT_EQ(r.status, 0) << what;
        EXPECT_EQ(r.foundUnit, r.expectedUnit) << what;
        EXPECT_EQ(r.foundType, r.expectedType) << what;
        EXPECT_LE(std::fabs(r.errorPercentOfLine()), t.distancePercent) << what << ": " << r.foundKm << " km";
        // The detector confirms a sustained change: it may report the start a few samples late.
        EXPECT_GE(r.startErrorMs, -1.0) << what;
        EXPECT_LE(r.startErrorMs, t.startMs) << what;
    }
}

// The estimates' grid at one fault position per line (the tool runs ten): every located case's
// band holds the truth, the two-ended estimate is within 2 % of L (up to 50 ohm) wherever the single-ended
// analysis located the fault at both ends, and the tables have a row per resistance and angle.
TEST(AccuracySuite, EstimateGridBandsHoldTheTruth) {
    TempDir dir;
    std::vector<velkorn::accuracy::AccuracyResult> results;
    for (const auto& c : velkorn::accuracy::EstimateGrid(1)) {
        results.push_back(velkorn::accuracy::RunCase(c, dir.path()));
        const velkorn::accuracy::AccuracyResult& r = results.back();
        const std::string what = c.group + ": " + c.label;
        ASSERT_EQ(r.status, 0) << what;
        for (int k = 0; k < r.estimates.count && k < VELKORN_ESTIMATE_CAPACITY; ++k) {
            const VelkornLocationEstimate e = r.estimates.estimates[k];
            if (e.banded) {
                EXPECT_LE(e.bandLowKm, r.trueKm + 0.005 * r.lineKm) << what << " " << e.method;
                EXPECT_GE(e.bandHighKm, r.trueKm - 0.005 * r.lineKm) << what << " " << e.method;
            }
        }
        if (c.setup.fault.resistanceOhm <= 50.0) {
            const VelkornLocationEstimate* twoEnded = velkorn::accuracy::EstimateOf(r, "two-ended");
            ASSERT_NE(twoEnded, nullptr) << what;
            EXPECT_NEAR(twoEnded->distanceKm, r.trueKm, 0.02 * r.lineKm) << what;
        }
    }
    const std::string tables = velkorn::accuracy::FormatEstimateTables(results);
    for (const char* row : {"| Rf 5 Ω |", "| Rf 200 Ω |", "| load -30° |", "| load +30° |"})
        EXPECT_NE(tables.find(row), std::string::npos) << row;
}

}  // namespace

namespace {

// The two-phase grid at one position per fault: every found fault's estimates begin with method
// C's, every band holds the truth (within 0.5 % of L), and the table lists C beside the line
// units' estimates.
TEST(AccuracySuite, TwoPhaseGridBandsHoldTheTruth) {
    TempDir dir;
    std::vector<velkorn::accuracy::AccuracyResult> results;
    int banded = 0;
    for (const auto& c : velkorn::accuracy::TwoPhaseEstimateGrid(1)) {
        results.push_back(velkorn::accuracy::RunCase(c, dir.path()));
        const velkorn::accuracy::AccuracyResult& r = results.back();
        const std::string what = c.group + ": " + c.label;
        ASSERT_EQ(r.status, 0) << what;
        if (r.estimates.count == 0) continue;  // not found at 200 ohm
        EXPECT_STREQ(r.estimates.estimates[0].method, "C") << what;
        for (int k = 0; k < r.estimates.count && k < VELKORN_ESTIMATE_CAPACITY; ++k) {
            const VelkornLocationEstimate e = r.estimates.estimates[k];
            if (!e.banded) continue;
            ++banded;
            EXPECT_LE(e.bandLowKm, r.trueKm + 0.005 * r.lineKm) << what << " " << e.method;
            EXPECT_GE(e.bandHighKm, r.trueKm - 0.005 * r.lineKm) << what << " " << e.method;
        }
    }
    EXPECT_GT(banded, 0);
    const std::string tables =
        velkorn::accuracy::FormatEstimateTables(results, {"C", "compensated", "minimax"});
    EXPECT_NE(tables.find("| cases | n | C | compensated | minimax | band covers truth |"), std::string::npos)
        << tables;
    EXPECT_NE(tables.find("| Rf 50 Ω | 6 |"), std::string::npos) << tables;
}

}  // namespace
