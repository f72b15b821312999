// The accuracy suite over its whole grid of synthesised faults: every fault is found on the
// faulted line among the lines of the bus, with its type, and located within the tolerance a
// crew can work with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

}  // namespace
