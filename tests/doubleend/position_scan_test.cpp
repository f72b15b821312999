// The building blocks of the double-ended location: position scan, allowed zone, common grid of
// two rates and the averaging window of the equal-rate method.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "doubleend/double_end_locator.h"

namespace {

using cd = std::complex<double>;
using velkorn::doubleend::CandidateStep;
using velkorn::doubleend::CandidateZone;

// Negative-sequence quantities of both ends of a fault at x0 on a line of length L: the
// fault-point voltage seen from each end is the same phasor.
struct Ends {
    cd u2a, i2a, u2b, i2b;
};
Ends FaultAt(double x0, double length, cd z) {
    const cd faultVoltage = std::polar(12.0, 0.35);
    const cd i2a = std::polar(3.0, -1.2);
    const cd i2b = std::polar(1.7, -1.4);
    return {faultVoltage + x0 * z * i2a, i2a, faultVoltage + (length - x0) * z * i2b, i2b};
}

float Scan(const Ends& e, float length, cd z, const CandidateZone& zone, CandidateStep step) {
    return velkorn::doubleend::ScanPosition(e.u2a.real(), e.u2a.imag(), e.i2a.real(), e.i2a.imag(),
                                            e.u2b.real(), e.u2b.imag(), e.i2b.real(), e.i2b.imag(), length,
                                            z.real(), z.imag(), zone, step);
}

TEST(PositionScan, FindsThePointWhereBothEndsSeeTheSameVoltage) {
    const cd z(0.016, 0.16);
    for (double x0 : {0.0, 3.7, 37.3, 62.7, 99.9}) {
        const Ends e = FaultAt(x0, 100.0, z);
        EXPECT_NEAR(Scan(e, 100.0f, z, {}, CandidateStep::Double), x0, 0.051) << x0;
        EXPECT_NEAR(Scan(e, 100.0f, z, {}, CandidateStep::Single), x0, 0.051) << x0;
    }
}

TEST(PositionScan, EqualErrorsKeepTheSmallestPosition) {
    // No negative-sequence current at either end: every candidate gives the same error.
    const Ends flat{cd(5.0, 1.0), cd(0.0, 0.0), cd(5.0, 1.0), cd(0.0, 0.0)};
    const cd z(0.02, 0.2);
    EXPECT_EQ(Scan(flat, 50.0f, z, {}, CandidateStep::Double), 0.0f);
    EXPECT_EQ(Scan(flat, 50.0f, z, {}, CandidateStep::Single), 0.0f);
    // With the zone starting at the remote end, the first allowed candidate wins.
    CandidateZone nearRemote;
    nearRemote.lowest = 45.5;
    const float first = Scan(flat, 50.0f, z, nearRemote, CandidateStep::Single);
    EXPECT_GE(first, 45.5f);
    EXPECT_LT(first, 45.6f);
}

TEST(PositionScan, CandidatesOutsideTheZoneAreNeverChosen) {
    const cd z(0.02, 0.2);
    const Ends e = FaultAt(30.0, 50.0, z);
    const CandidateZone zone = velkorn::doubleend::DifferentRateZone(1.0f, -1000.0f, 50.0f);
    const float x = Scan(e, 50.0f, z, zone, CandidateStep::Single);
    EXPECT_LE(x, 4.5f);
    EXPECT_NEAR(x, 4.5f, 0.01f);  // the best allowed candidate is the zone's edge
}

TEST(PositionScan, NoCandidateOnANonPositiveLineGivesZero) {
    const cd z(0.02, 0.2);
    const Ends e = FaultAt(3.0, 10.0, z);
    EXPECT_EQ(Scan(e, -5.0f, z, {}, CandidateStep::Double), 0.0f);
    EXPECT_EQ(Scan(e, -5.0f, z, {}, CandidateStep::Single), 0.0f);
}

TEST(AllowedZone, SingleEndedDistancesNextToAStationRestrictTheCandidates) {
    struct Case {
        float localKm, remoteKm, lengthKm;
        double lowest, highest;
    };
    const double none = CandidateZone{}.highest;
    const double noLow = CandidateZone{}.lowest;
    const Case cases[] = {
        {1.0f, 49.0f, 50.0f, noLow, 4.5},         // rho A = 0.02: up to 0.05 L + 2
        {-1.0f, 49.0f, 50.0f, noLow, 4.5},        // the magnitude counts
        {30.0f, 1.0f, 50.0f, 45.5, none},         // rho B = 0.02: from 0.95 L - 2
        {1.0f, 1.0f, 50.0f, noLow, 4.5},          // near the local end takes precedence
        {25.0f, 25.0f, 50.0f, noLow, none},       // the whole line
        {-1000.0f, -1000.0f, 50.0f, noLow, none}  // no single-ended distance at either end
    };
    for (const Case& c : cases) {
        const CandidateZone z = velkorn::doubleend::DifferentRateZone(c.localKm, c.remoteKm, c.lengthKm);
        EXPECT_DOUBLE_EQ(z.lowest, c.lowest) << c.localKm << " " << c.remoteKm;
        EXPECT_DOUBLE_EQ(z.highest, c.highest) << c.localKm << " " << c.remoteKm;
    }
}

TEST(CommonGrid, LargestDivisorBelowTheSmallerRate) {
    struct Case {
        int32_t rA, rB;
        int64_t d, m, fA, fB;
    };
    const Case cases[] = {
        {1000, 2000, 500, 4000, 4, 2},  // 1000 divides both but is not below the smaller rate
        {2000, 1000, 500, 4000, 2, 4},
        {1000, 1200, 200, 6000, 6, 5},
        {1200, 4800, 600, 9600, 8, 2},
        {1000, 1001, 1, 1001000, 1001, 1000},  // coprime rates
        {1009, 2018, 1, 2036162, 2018, 1009},  // the smaller rate is prime
        {1, 600, 1, 600, 600, 1},
    };
    for (const Case& c : cases) {
        velkorn::doubleend::CommonGrid g;
        ASSERT_TRUE(velkorn::doubleend::FindCommonGrid(c.rA, c.rB, g));
        EXPECT_EQ(g.divisor, c.d) << c.rA << "/" << c.rB;
        EXPECT_EQ(g.rate, c.m) << c.rA << "/" << c.rB;
        EXPECT_EQ(g.localStep, c.fA) << c.rA << "/" << c.rB;
        EXPECT_EQ(g.remoteStep, c.fB) << c.rA << "/" << c.rB;
    }
    velkorn::doubleend::CommonGrid g;
    EXPECT_FALSE(velkorn::doubleend::FindCommonGrid(0, 1000, g));
    EXPECT_FALSE(velkorn::doubleend::FindCommonGrid(1000, -50, g));
}

TEST(EqualRateMeanWindow, DropsTheFirstAndLastCycleWhenTheFaultIsLongEnough) {
    struct Case {
        int32_t instants, first, last;
    };
    const int32_t spc = 20;
    const Case cases[] = {
        {100, 20, 79},               // long fault: both cycles dropped
        {41, 20, 20},                // N = 2 spc + 1: only k = spc
        {40, 10, 19},                // N = 2 spc: from spc/2 to spc - 1
        {31, 10, 10},  {30, 0, 9},   // N = spc + spc/2 is not above it
        {21, 0, 0},    {20, 0, 19},  // N = spc: all instants
        {3, 0, 2},
    };
    for (const Case& c : cases) {
        int32_t first = -1, last = -1;
        velkorn::doubleend::EqualRateMeanWindow(c.instants, spc, first, last);
        EXPECT_EQ(first, c.first) << c.instants;
        EXPECT_EQ(last, c.last) << c.instants;
    }
}

}  // namespace
