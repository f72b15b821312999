// Accuracy of the single-ended location methods on synthesised faults with known distances.
// Each test prints its table (Markdown) and checks the figures a user relies on:
//   build/tests/velkorn_tests --gtest_filter='LocationAccuracy*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_combination.h"
#include "support/fault_circuit.h"

namespace {

using fault_circuit::Network;
using fault_circuit::Polar;
using fault_circuit::Recording;

// The code is a sum of bits, 8 for A, 4 for B, 2 for C and 1 for ground, so 13 = 8 + 4 + 1 is ABN
// and 6 = 4 + 2 is BC.
const char* TypeName(int32_t type) {
    switch (type) {
        case 9:
            return "AN";
        case 5:
            return "BN";
        case 3:
            return "CN";
        case 12:
            return "AB";
        case 6:
            return "BC";
        case 10:
            return "CA";
        case 13:
            return "ABN";
        case 7:
            return "BCN";
        case 11:
            return "CAN";
        case 14:
            return "ABC";
        case 15:
            return "ABCN";
        default:
            return "?";
    }
}

struct Result {
    float a = 0, b = 0, mean = 0;  // km; mean = the combination of both methods (flags 0x11)
};

// Solves the network for a fault at d km through rf secondary ohms, fills a context with the
// resulting recording and locates the fault in it. The context is new on each call, so no result
// carries over from one table cell to the next.
Result LocateBoth(const Network& net, int32_t type, double d, double rf, const Recording& rec) {
    CFaultAnalyzer ctx;
    fault_circuit::FillContext(ctx, net, fault_circuit::Solve(net, type, d, rf), type, rec);
    // Both bits together (0x11) make one run yield the two single distances and their combination.
    ctx.options.FlagBit1 = 1;
    ctx.options.FlagBit10 = 0x10;
    velkorn::lineanalysis::LocateWithChosenMethods(ctx.recording, 0, MonitoredUnit{}, ctx.line, ctx.work,
                                                   ctx.options, ctx.findings);  // no capacitance: LineC1 = 0
    return {ctx.findings.DistanceMethodA, ctx.findings.DistanceMethodB, ctx.findings.FaultDistance};
}

Network Line(double lengthKm) {
    Network n;
    n.lengthKm = lengthKm;
    return n;
}

// Sources at other impedance angles than the line (78.7 degrees) and than each other.
Network UnequalAngles(double lengthKm, double localDeg, double remoteDeg) {
    Network n = Line(lengthKm);
    // The magnitudes are fixed and each end uses one angle for its positive and zero sequence, so
    // two networks of the same length from here differ in source angles alone.
    n.localZ1 = Polar(10.9, localDeg);
    n.localZ0 = Polar(8.2, localDeg);
    n.remoteZ1 = Polar(16.4, remoteDeg);
    n.remoteZ0 = Polar(13.6, remoteDeg);
    return n;
}

// Signed error relative to the whole line, not to the fault distance: positive means located too
// far. 51 km for a true 50 km on a 100 km line gives +1.
double Percent(float located, double d, double length) { return (located - d) / length * 100.0; }

const int32_t kTypes[] = {9, 5, 3, 12, 6, 10, 13, 7, 11, 14, 15};

// Runs 11 types at 9 positions, 99 faults in all, with one table row per type.
TEST(LocationAccuracyTest, BoltedFaultsOfAllTypesOnShortMediumAndLongLines) {
    const double lengths[] = {20.0, 100.0, 300.0};
    const double shares[] = {0.1, 0.5, 0.9};
    std::printf("\nBolted faults, error of method A (and B) in %% of the line length\n\n");
    std::printf("| type |");
    for (double l : lengths)
        for (double s : shares) std::printf(" %g km @%g%% |", l, s * 100);
    std::printf(" max |A| | max |B| |\n|---|");
    // Nine columns for the length and share pairs plus two for the maxima. The count follows the
    // two arrays above, not the number of fault types, so it must change when a length or share is
    // added.
    for (int k = 0; k < 11; ++k) std::printf("---|");
    std::printf("\n");
    double worstA = 0.0;
    for (int32_t type : kTypes) {
        std::printf("| %s |", TypeName(type));
        double maxA = 0.0, maxB = 0.0;
        for (double l : lengths) {
            for (double s : shares) {
                const Result r = LocateBoth(Line(l), type, s * l, 0.0, {});
                const double ea = Percent(r.a, s * l, l), eb = Percent(r.b, s * l, l);
                maxA = std::max(maxA, std::fabs(ea));
                maxB = std::max(maxB, std::fabs(eb));
                std::printf(" %+.3f |", ea);
                // The limit scales with the line: 0.2 km on 20 km, 3 km on 300 km. It applies to
                // method A, while method B's error goes into the last column.
                EXPECT_LT(std::fabs(ea), 1.0) << TypeName(type) << " " << l << " km at " << s;
            }
        }
        worstA = std::max(worstA, maxA);
        std::printf(" %.3f | %.3f |\n", maxA, maxB);
    }
    std::printf("\nlargest error of method A: %.4f %% of the line length\n", worstA);
}

TEST(LocationAccuracyTest, FaultResistanceOnGroundFaults) {
    // Primary ohms; the network is in secondary ohms at VT 2200 / CT 1200.
    const double ratio = 2200.0 / 1200.0;
    // Resistances are listed in primary ohms for the table and divided by the ratio for the
    // solver: 20 ohm becomes about 10.9 secondary ohms.
    const double resistances[] = {5.0, 20.0, 50.0};
    const double shares[] = {0.1, 0.5, 0.9};
    const double length = 100.0;
    std::printf("\nFault resistance on a 100 km line, error in km (A / B / mean of both)\n\n");
    std::printf(
        "| source angles (local / remote, degrees) | type | Rf (primary) | 10 km | 50 km | 90 km "
        "|\n|---|---|---|---|---|---|\n");
    // Indexed by the loop variable below, so the order must match the choice of network there.
    const char* names[] = {"equal (78.7 / 78.7)", "unequal (82 / 75)", "unequal (85 / 65)"};
    // Despite its name this is an index from 0 to 2, not a flag. Pass 0 is the homogeneous system,
    // the one held to a limit; the two others only fill the table, because there the remote infeed
    // can turn the fault resistance into an apparent reactance.
    for (int unequal = 0; unequal < 3; ++unequal) {
        const Network net = unequal == 0   ? Line(length)
                            : unequal == 1 ? UnequalAngles(length, 82.0, 75.0)
                                           : UnequalAngles(length, 85.0, 65.0);
        for (int32_t type : {9, 7}) {
            for (double rf : resistances) {
                std::printf("| %s | %s | %g ohm |", names[unequal], TypeName(type), rf);
                for (double s : shares) {
                    const double d = s * length;
                    const Result r = LocateBoth(net, type, d, rf / ratio, {});
                    // Errors here are in km. On this 100 km line they equal the percentages that
                    // the checks below use.
                    std::printf(" %+.2f / %+.2f / %+.2f |", r.a - d, r.b - d, r.mean - d);
                    if (!unequal) {
                        // A homogeneous system leaves every polarising current in phase with the
                        // fault current: the resistance drops out.
                        EXPECT_LT(std::fabs(Percent(r.a, d, length)), 1.0) << TypeName(type) << " " << rf;
                        EXPECT_LT(std::fabs(Percent(r.b, d, length)), 1.0) << TypeName(type) << " " << rf;
                    }
                }
                std::printf("\n");
            }
        }
    }
}

TEST(LocationAccuracyTest, DecayingOffsetAndMeasurementNoise) {
    const double length = 100.0, d = 50.0;
    const int kSeeds = 20;
    struct Condition {
        const char* name;
        // The time constant is in seconds and the noise is a fraction, 0.01 for 1 %. A zero stands
        // for a disturbance that the condition does not have.
        double tau, noise;
    };
    const Condition conditions[] = {
        {"DC offset, tau 20 ms", 0.020, 0.0},
        {"DC offset, tau 60 ms", 0.060, 0.0},
        {"DC offset, tau 150 ms", 0.150, 0.0},
        {"1 % noise (20 seeds, max |error|)", 0.0, 0.01},
        {"DC offset tau 60 ms + 1 % noise (20 seeds, max |error|)", 0.060, 0.01},
    };
    std::printf("\nBolted faults at 50 km of 100 km, error in %% of the line length (A / B / mean)\n\n");
    std::printf("| condition | AN | BC | BCN | ABC |\n|---|---|---|---|---|\n");
    for (const Condition& c : conditions) {
        std::printf("| %s |", c.name);
        for (int32_t type : {9, 6, 7, 14}) {
            double ea = 0.0, eb = 0.0, em = 0.0;
            // Rows without noise need one run, since the seed matters only to the noise; noisy
            // rows are repeated with 20 seeds.
            const int runs = c.noise > 0.0 ? kSeeds : 1;
            for (int seed = 1; seed <= runs; ++seed) {
                Recording rec;
                rec.dcTimeConstant = c.tau;
                rec.noise = c.noise;
                rec.seed = static_cast<uint32_t>(seed * 7919);
                const Result r = LocateBoth(Line(length), type, d, 0.0, rec);
                const double a = Percent(r.a, d, length), b = Percent(r.b, d, length),
                             m = Percent(r.mean, d, length);
                // A single run keeps the sign of its error. Over several seeds the largest
                // magnitude is kept for each column separately, so the plus sign printed in those
                // rows says nothing about direction, and the three figures of a cell may come from
                // different seeds.
                if (runs == 1) {
                    ea = a, eb = b, em = m;
                } else {
                    ea = std::max(ea, std::fabs(a)), eb = std::max(eb, std::fabs(b)),
                    em = std::max(em, std::fabs(m));
                }
                // Checked inside the seed loop, so a failure is reported for every seed that
                // exceeds the limit and not just for the worst one.
                EXPECT_LT(std::fabs(a), 1.0) << c.name << " " << TypeName(type);
            }
            std::printf(" %+.3f / %+.3f / %+.3f |", ea, eb, em);
        }
        std::printf("\n");
    }
}

TEST(LocationAccuracyTest, SixtyHertzSystems) {
    // A recording whose configuration says 60 Hz is analysed at 60 Hz: the filter, the
    // superimposed currents and the windows take 60 Hz cycles, whole (1200 Hz: 20 samples) or
    // fractional (1000 Hz: 16.67), and both methods are as accurate as at 50 Hz.
    const double length = 100.0;
    std::printf(
        "\n60 Hz system (line frequency 60 in the configuration), error in %% of the line length (A / B)\n\n"
        "| rate | Rf (secondary) | AN | BC | BCN | ABC |\n|---|---|---|---|---|---|\n");
    for (int32_t rate : {1200, 1000}) {
        // Unlike in the resistance test, these values are secondary ohms already and go to the
        // solver undivided.
        for (double rf : {0.0, 10.0}) {
            std::printf("| %d Hz | %g ohm |", rate, rf);
            for (int32_t type : {9, 6, 7, 14}) {
                Recording rec;
                rec.rate = rate;
                // Count and inception follow the rate, so both recordings last 0.4 s with the
                // fault at 0.1 s, six 60 Hz cycles in: 480 samples and sample 120 at 1200 Hz, 400
                // and 100 at 1000 Hz.
                rec.count = 4 * rate / 10;
                rec.inception = rate / 10;
                // The system frequency and the one stated in the configuration are separate fields
                // and must be set together for a consistent 60 Hz case.
                rec.frequency = 60.0;
                rec.lineFrequency = 60;
                const Result r = LocateBoth(Line(length), type, 40.0, rf, rec);
                const double a = Percent(r.a, 40.0, length), b = Percent(r.b, 40.0, length);
                std::printf(" %+.2f / %+.2f |", a, b);
                EXPECT_LT(std::fabs(a), 1.0) << rate << " Hz, type " << type << ", " << rf << " ohm";
                // Method B is held to the same limit as method A here, with and without fault
                // resistance; the fault lies at 40 km of 100 km, so 1 % is 1 km.
                EXPECT_LT(std::fabs(b), 1.0) << rate << " Hz, type " << type << ", " << rf << " ohm";
            }
            std::printf("\n");
        }
    }
}

}  // namespace
