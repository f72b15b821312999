// A weak-infeed end (no positive-sequence source behind it, a grounded transformer): a loop this
// end feeds (almost) no fault current into gets no distance, with the reason, and a fault to
// ground is located on its phase-to-ground loops, which the transformer's zero-sequence current
// feeds; the same faults with a source behind the end are located as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/gbk.h"
#include "support/synthesised_call.h"

namespace {

TEST(LoopCurrent, WeakInfeedLoopsGetNoDistanceGroundFaultsTheirGroundLoops) {
    struct Case {
        const char* fault;
        double km;
        bool weak;
        bool located;
    };
    const Case cases[] = {
        {"BC", 60, true, false}, {"AB", 30, true, false}, {"ABN", 60, true, true}, {"CAN", 30, true, true},
        {"BCN", 45, true, true}, {"AN", 30, true, true},  {"BC", 60, false, true}, {"ABN", 60, false, true},
    };
    std::printf("\n| fault | source behind | truth (km) | reported |\n|---|---|---|---|\n");
    for (const Case& c : cases) {
        std::string settings =
            std::string("fault = ") + c.fault + "\nfault.km = " + std::to_string(c.km) + "\n";
        if (c.weak) settings += "source1.emf = 0\nsource1.x1 = 1000\nsource1.x0 = 50\n";
        const synthesised_call::Outcome o = synthesised_call::Analyse(settings);
        SCOPED_TRACE(settings);
        ASSERT_EQ(o.status, 0);
        const int32_t code = o.summary.FaultTypeCode;
        const double distance = o.summary.Distance;
        EXPECT_EQ(code, o.truth.summaryCode);
        const bool noLocation = o.report.find(Gbk("无法定位")) != std::string::npos;
        std::printf("| %s | %s | %.1f | %s |\n", c.fault, c.weak ? "weak" : "strong", c.km,
                    noLocation ? "no location" : std::to_string(distance).c_str());
        EXPECT_EQ(noLocation, !c.located);
        if (c.located)
            EXPECT_NEAR(distance, c.km, 0.01 * o.truth.lineLengthKm);
        else
            EXPECT_EQ(std::string(o.brief.Range, strnlen(o.brief.Range, sizeof o.brief.Range)), "");
    }
}

}  // namespace
