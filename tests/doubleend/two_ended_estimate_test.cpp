// The two-ended estimate on recordings of both ends of known faults, the far end started 7 ms
// later on its own clock: it comes back at the true distance, also where the two ends classify
// different fault types and DoubleSideAna keeps its status 1006.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/recording.h"
#include "sim/settings.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

TEST(TwoEndedEstimate, ReturnsTheTrueDistanceWithoutACommonClockWhateverTheTypesAtTheEnds) {
    const struct {
        const char* type;
        double km, rf;
    } cases[] = {{"AN", 64, 0},   {"BC", 15, 20},  {"CAN", 85, 50}, {"ABC", 40, 0}, {"ABC", 64, 200},
                 {"AN", 64, 200}, {"BC", 90, 200}, {"AB", 50, 100}, {"BN", 30, 150}};
    int gated = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.km) + " km through " +
                     std::to_string(c.rf) + " ohm");
        TempDir dir;
        velkorn::sim::SimSetup setup;
        char settings[200];
        std::snprintf(settings, sizeof settings,
                      "fault = %s\nfault.km = %g\nfault.rf = %g\nremote = yes\nremote.start = 7\n", c.type,
                      c.km, c.rf);
        velkorn::sim::ApplySettingsText(&setup, settings);
        velkorn::sim::WriteRecording(setup, dir.path(), "L", "R");
        VelkornFaultSummary summary;
        VelkornLocationEstimates estimates;
        std::memset(&estimates, 0xAB, sizeof estimates);
        const int32_t status = DoubleSideAna_Estimates(dir.file("L.CFG").c_str(), dir.file("R.CFG").c_str(),
                                                       &summary, &estimates);
        // The same status as the plain entry.
        VelkornFaultSummary plain;
        EXPECT_EQ(status, DoubleSideAna(dir.file("L.CFG").c_str(), dir.file("R.CFG").c_str(), &plain));
        gated += status == VELKORN_E_FAULT_TYPE;
        ASSERT_EQ(estimates.count, 1);
        const VelkornLocationEstimate e = estimates.estimates[0];
        EXPECT_STREQ(e.method, "two-ended");
        ASSERT_EQ(e.determined, 1);
        EXPECT_NEAR(e.distanceKm, c.km, 1.0);  // 1 % of the 100 km line
        EXPECT_EQ(e.banded, 0);
    }
    // The table holds faults the type check turns away.
    EXPECT_GT(gated, 0);
}

TEST(TwoEndedEstimate, IsClearedWhenAnEndCannotBeAnalysed) {
    TempDir dir;
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, "fault = AN\nremote = yes\n");
    velkorn::sim::WriteRecording(setup, dir.path(), "L", "R");
    VelkornLocationEstimates estimates;
    std::memset(&estimates, 0xAB, sizeof estimates);
    VelkornFaultSummary summary;
    EXPECT_NE(DoubleSideAna_Estimates(dir.file("L.CFG").c_str(), dir.file("MISSING.CFG").c_str(), &summary,
                                      &estimates),
              0);
    EXPECT_EQ(estimates.count, 0);
}

}  // namespace
