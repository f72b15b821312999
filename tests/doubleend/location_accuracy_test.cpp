// Accuracy of the double-ended location on faults solved in a two-source circuit: both ends'
// recordings of the same fault, with their own sampling rates and time offsets, at 10, 50 and
// 90 % of a 100 km and a 300 km line, bolted and through 20 ohms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "doubleend/double_end_locator.h"
#include "support/temp_dir.h"
#include "two_end_circuit.h"

namespace {

using two_end::Fault;
using two_end::Kind;

struct Located {
    int32_t status = -99;
    bool located = false;
    float distanceKm = 0.0f;
};

Located LocatePair(const two_end::Network& net, const Fault& fault, int32_t localRate, int32_t remoteRate) {
    TempDir dir;
    // Remote recorder not synchronised: its recording starts 7.3 ms later than the local one, and
    // both see the fault 100 ms into their local time frame give or take that offset.
    two_end::Recording localRec{localRate, localRate * 3 / 10, 0.0, 0.1003, 0.1803};
    two_end::Recording remoteRec{remoteRate, remoteRate * 3 / 10, 0.0073, 0.1003, 0.1803};
    two_end::FaultPair pair;
    two_end::Build(pair, net, fault, localRec, remoteRec, dir.file("LOCAL.CFG"), dir.file("REMOTE.CFG"));
    CDoubleEndLocator locator;
    Located out;
    out.status = locator.LocateFromEnds(*pair.local, *pair.remote, out.distanceKm, out.located);
    return out;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::PhaseGround:
            return "AN";
        case Kind::PhasePhase:
            return "BC";
        case Kind::PhasePhaseGround:
            return "BCN";
        case Kind::ThreePhase:
            return "ABC";
    }
    return "?";
}

TEST(DoubleEndAccuracy, BothMethodsLocateEveryFaultKindAlongTheLine) {
    std::printf("| line km | fault | at %% | Rf ohm | S error km | D error km |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (double length : {100.0, 300.0}) {
        two_end::Network net;
        net.lengthKm = length;
        for (Kind kind : {Kind::PhaseGround, Kind::PhasePhase, Kind::PhasePhaseGround, Kind::ThreePhase}) {
            for (double share : {0.1, 0.5, 0.9}) {
                for (double rf : {0.0, 20.0}) {
                    const Fault fault{kind, 0, share * length, rf};
                    const Located s = LocatePair(net, fault, 1000, 1000);
                    const Located d = LocatePair(net, fault, 1000, 2000);
                    ASSERT_EQ(s.status, 0);
                    ASSERT_EQ(d.status, 0);
                    ASSERT_TRUE(s.located && d.located);
                    const double errS = s.distanceKm - fault.positionKm;
                    const double errD = d.distanceKm - fault.positionKm;
                    std::printf("| %.0f | %s | %.0f | %.0f | %+.3f | %+.3f |\n", length, KindName(kind),
                                share * 100, rf, errS, errD);
                    EXPECT_LT(std::fabs(errS), 0.002 * length + 0.15)
                        << KindName(kind) << " at " << fault.positionKm;
                    EXPECT_LT(std::fabs(errD), 0.002 * length + 0.15)
                        << KindName(kind) << " at " << fault.positionKm;
                }
            }
        }
    }
}

}  // namespace
