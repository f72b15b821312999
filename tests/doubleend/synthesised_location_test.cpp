// The location on the synthesiser's recordings of both ends of one fault (decaying DC offset,
// pole-by-pole interruption at current zeros, remote end tripping 5 ms later, remote recorder out
// of step), with the fault start and end the single-ended analysis would keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "doubleend/double_end_locator.h"
#include "support/temp_dir.h"
#include "synthesised_context.h"

namespace {

using velkorn::sim::FaultType;

float LocateSynthesised(velkorn::sim::SimSetup setup, double remoteRate) {
    TempDir dir;
    setup.remote.enabled = true;
    setup.remote.startOffsetMs = 7.3;
    setup.remote.recorder.segments = {velkorn::sim::RateSegment{remoteRate, 0}};
    synthesised::Pair pair;
    synthesised::Build(pair, setup, dir.file("A.CFG"), dir.file("B.CFG"));
    CDoubleEndLocator locator;
    float km = -1.0f;
    bool located = false;
    const int32_t status = locator.LocateFromEnds(*pair.local, *pair.remote, km, located);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(located);
    return km;
}

// Recordings with more than one sampling segment: each end's single-ended analysis leaves in its
// working buffers the last segment it examined, and in its working start and end those of the last
// fault it analysed. The location reads each end's fault segment with its first fault's start
// and end, so it gives the same distance and the same .ddt file whatever was left there.
TEST(DoubleEndSynthesised, EachEndIsReadAtItsFaultSegmentWhateverItsAnalysisLeft) {
    using Segments = std::vector<velkorn::sim::RateSegment>;
    struct Case {
        const char* name;
        Segments local, remote;
    };
    // The first segments hold the whole fault at both ends (the set-up's fault end is the first
    // faulted pole's opening, which must lie in the fault segment).
    const Case cases[] = {{"equal rates", {{4000, 1000}, {1000, 0}}, {{4000, 900}, {1000, 0}}},
                          {"different rates", {{4000, 1000}, {1000, 0}}, {{2000, 450}, {1000, 0}}}};
    for (const Case& c : cases) {
        for (FaultType type : {FaultType::AN, FaultType::BC}) {
            velkorn::sim::SimSetup setup;
            setup.fault.type = type;
            setup.fault.distanceKm = 30.0;
            setup.recorder.segments = c.local;
            setup.remote.enabled = true;
            setup.remote.startOffsetMs = 7.3;
            setup.remote.recorder.segments = c.remote;
            TempDir dir;
            float km[2] = {0.0f, 0.0f};
            std::string ddt[2];
            for (int left = 0; left < 2; ++left) {
                synthesised::Pair pair;
                synthesised::Build(pair, setup, dir.file("A.CFG"), dir.file("B.CFG"));
                ASSERT_EQ(pair.local->findings.FaultSegment, 0) << c.name;
                ASSERT_EQ(pair.remote->findings.FaultSegment, 0) << c.name;
                if (left) {
                    // What an analysis of the 1 kHz segment and a later fault there leave behind.
                    for (CFaultAnalyzer* end : {pair.local.get(), pair.remote.get()}) {
                        velkorn::doubleend::LoadSegmentChannels(end->recording,
                                                                end->recording.SegmentCount - 1, end->work);
                        end->findings.DisturbanceStart = 60;
                        end->findings.FaultEnd = 140;
                    }
                }
                CDoubleEndLocator locator;
                bool located = false;
                ASSERT_EQ(locator.LocateFromEnds(*pair.local, *pair.remote, km[left], located), 0)
                    << c.name << " " << velkorn::sim::FaultTypeName(type) << " left " << left;
                ASSERT_TRUE(located) << c.name;
                ddt[left] = ReadFileBytes(dir.file("A+B.ddt"));
            }
            const std::string label = std::string(c.name) + " " + velkorn::sim::FaultTypeName(type);
            EXPECT_NEAR(km[0], 30.0, 1.0) << label;
            EXPECT_EQ(km[1], km[0]) << label;
            EXPECT_FALSE(ddt[0].empty()) << label;
            EXPECT_EQ(ddt[1], ddt[0]) << label;
        }
    }
}

// Prints the table of the README: error in km of each method.
TEST(DoubleEndSynthesised, ErrorTableOfBothMethods) {
    std::printf(
        "| line | fault | at | Rf | method S error km | method D error km |\n|---|---|---|---|---|---|\n");
    double worstS = 0, worstD = 0;
    for (double length : {100.0, 300.0}) {
        for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::BCN}) {
            for (double share : {0.1, 0.5, 0.9}) {
                for (double rf : {0.0, 20.0}) {
                    velkorn::sim::SimSetup setup;
                    setup.system.line.lengthKm = length;
                    setup.fault.type = type;
                    setup.fault.distanceKm = share * length;
                    setup.fault.resistanceOhm = rf;
                    setup.recorder.segments = {velkorn::sim::RateSegment{1000, 0}};
                    const double errS = LocateSynthesised(setup, 1000) - share * length;
                    const double errD = LocateSynthesised(setup, 2000) - share * length;
                    std::printf("| %.0f km | %s | %.0f %% | %.0f ohm | %+.2f | %+.2f |\n", length,
                                velkorn::sim::FaultTypeName(type), share * 100, rf, errS, errD);
                    worstS = std::max(worstS, std::fabs(errS));
                    worstD = std::max(worstD, std::fabs(errD));
                }
            }
        }
    }
    std::printf("worst: S %.2f km, D %.2f km\n", worstS, worstD);
    // Single-phase faults cleared three-pole carry up to half a cycle of healthy-pole opening in
    // the averaged instants; everything else stays within a few hundred metres.
    EXPECT_LT(worstS, 2.0);
    EXPECT_LT(worstD, 1.5);
}

// The same faults on a line with its shunt capacitance (0.0087 uF/km positive sequence): the
// charging current is part of what each end measures, and the series-only line equation of the
// location does not remove it.
TEST(DoubleEndSynthesised, ShuntCapacitanceOfALongLine) {
    std::printf("| line | fault | at | method S error km | method D error km |\n|---|---|---|---|---|\n");
    for (double length : {100.0, 300.0}) {
        for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::BCN}) {
            for (double share : {0.1, 0.5, 0.9}) {
                velkorn::sim::SimSetup setup;
                setup.system.line.lengthKm = length;
                setup.system.line.c1 = 0.0087;
                setup.system.line.c0 = 0.0060;
                setup.fault.type = type;
                setup.fault.distanceKm = share * length;
                setup.recorder.segments = {velkorn::sim::RateSegment{1000, 0}};
                const double errS = LocateSynthesised(setup, 1000) - share * length;
                const double errD = LocateSynthesised(setup, 2000) - share * length;
                std::printf("| %.0f km | %s | %.0f %% | %+.2f | %+.2f |\n", length,
                            velkorn::sim::FaultTypeName(type), share * 100, errS, errD);
                EXPECT_LT(std::fabs(errS), 0.05 * length) << velkorn::sim::FaultTypeName(type);
                EXPECT_LT(std::fabs(errD), 0.05 * length) << velkorn::sim::FaultTypeName(type);
            }
        }
    }
}

}  // namespace
