// Accuracy of the two location methods and their combination on recordings of the synthesiser
// (transient waveforms: DC offsets, breaker opening at current zeros, load flow, a load feeder),
// each fault segment prepared as the line analysis prepares it. Each test prints its table:
//   build/tests/velkorn_tests --gtest_filter='LocationSynthesised*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_combination.h"
#include "sim/recording.h"
#include "support/synthesised_fault.h"

namespace {

namespace sim = velkorn::sim;

// The errors are signed: a positive one places the fault farther from the local end than the
// truth, a negative one nearer. When ok is false the three zeros are mere defaults, not a perfect
// result, so callers have to check ok before they use them.
struct Result {
    bool ok = false;
    double a = 0, b = 0, mean = 0;  // errors in % of the line length
};

Result Locate(const sim::SimSetup& setup) {
    const sim::Recording r = sim::Synthesise(setup);
    CFaultAnalyzer ctx;
    Result out;
    // An early return keeps ok false, which stops the calling test at its ASSERT_TRUE instead of
    // letting zero errors pass every limit.
    if (!synthesised_fault::Prepare(ctx, r)) return out;
    ctx.options.FlagBit1 = 1;
    ctx.options.FlagBit10 = 0x10;
    velkorn::lineanalysis::LocateWithChosenMethods(ctx.recording, 0, MonitoredUnit{}, ctx.line, ctx.work,
                                                   ctx.options, ctx.findings);  // no capacitance constant
    const double d = r.truth.distanceKm, l = r.truth.lineLengthKm;
    out.ok = true;
    out.a = (ctx.findings.DistanceMethodA - d) / l * 100.0;
    out.b = (ctx.findings.DistanceMethodB - d) / l * 100.0;
    out.mean = (ctx.findings.FaultDistance - d) / l * 100.0;
    return out;
}

// The position is a fraction of the line, not kilometres: share 0.9 on 300 km puts the fault at
// 270 km. The fault resistance and the sources keep the defaults of the set-up unless the caller
// changes them afterwards.
sim::SimSetup Fault(sim::FaultType type, double lengthKm, double share) {
    sim::SimSetup s;
    s.system.line.lengthKm = lengthKm;
    s.fault.type = type;
    s.fault.distanceKm = share * lengthKm;
    return s;
}

// Both sources at the line's impedance angles, no load feeder on the bus: every local
// fault-current contribution is in phase with the current through the fault resistance.
void EqualAngles(sim::SimSetup& s) {
    const sim::LineSpec& l = s.system.line;
    for (sim::SourceSpec* src : {&s.system.local, &s.system.remote}) {
        // The reactance of the source stays and its resistance is scaled to the R/X ratio of the
        // line, so the impedance angles agree while the source strength is nearly kept. The zero
        // sequence needs its own ratio, since r0/x0 of a line generally differs from r1/x1.
        src->r1 = src->x1 * l.r1 / l.x1;
        src->r0 = src->x0 * l.r0 / l.x0;
    }
    s.system.feeders.clear();
}

// The remote source of a much lower X/R (51 degrees against the line's 86).
void UnequalAngles(sim::SimSetup& s) {
    // atan(10 / 8) is about 51 degrees. Only the positive-sequence values of the remote source
    // change here; its zero-sequence values, the local source and the feeders stay as the set-up
    // has them.
    s.system.remote.r1 = 8.0;
    s.system.remote.x1 = 10.0;
}

const sim::FaultType kTypes[] = {sim::FaultType::AN,  sim::FaultType::BN,  sim::FaultType::CN,
                                 sim::FaultType::AB,  sim::FaultType::BC,  sim::FaultType::CA,
                                 sim::FaultType::ABN, sim::FaultType::BCN, sim::FaultType::CAN,
                                 sim::FaultType::ABC, sim::FaultType::ABCN};

// Eleven types at three lengths and three positions make 99 recordings. The limit of 1 % applies
// to method A at each point; method B enters the table through its largest absolute error alone
// and has no limit here.
TEST(LocationSynthesisedTest, BoltedFaultsOfAllTypes) {
    const double lengths[] = {20.0, 100.0, 300.0}, shares[] = {0.1, 0.5, 0.9};
    std::printf(
        "\nBolted faults (synthesised recordings, 2 kHz): error of method A in %% of the line length\n\n| "
        "type |");
    for (double l : lengths)
        for (double s : shares) std::printf(" %g km, %g%% |", l, s * 100);
    // The separator row is written out by hand for twelve columns: the type, nine combinations of
    // length and position, and two maxima. A further length or share needs matching cells here, or
    // the printed table no longer renders.
    std::printf(" max abs A | max abs B |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (sim::FaultType type : kTypes) {
        std::printf("| %s |", sim::FaultTypeName(type));
        double maxA = 0, maxB = 0;
        for (double l : lengths) {
            for (double s : shares) {
                const Result r = Locate(Fault(type, l, s));
                ASSERT_TRUE(r.ok);
                std::printf(" %+.3f |", r.a);
                maxA = std::max(maxA, std::fabs(r.a));
                maxB = std::max(maxB, std::fabs(r.b));
                EXPECT_LT(std::fabs(r.a), 1.0) << sim::FaultTypeName(type) << " " << l << " km at " << s;
            }
        }
        std::printf(" %.3f | %.3f |\n", maxA, maxB);
    }
}

// A resistance adds a voltage drop at the fault that looks like extra line impedance unless the
// reference current of the method is in phase with the current through the fault. The two source
// set-ups show both situations: 2 set-ups, 2 types, 3 resistances and 3 positions, 36 recordings
// in all.
TEST(LocationSynthesisedTest, FaultResistanceOnGroundFaults) {
    std::printf(
        "\nFault resistance, 100 km line: error in %% of the line length, A / B / mean of both\n\n"
        "| sources | type | Rf | 10 km | 50 km | 90 km |\n|---|---|---|---|---|---|\n");
    for (int unequal = 0; unequal < 2; ++unequal) {
        for (sim::FaultType type : {sim::FaultType::AN, sim::FaultType::ABN}) {
            for (double rf : {5.0, 20.0, 50.0}) {
                std::printf("| %s | %s | %g ohm |", unequal ? "unequal angles" : "equal angles",
                            sim::FaultTypeName(type), rf);
                for (double share : {0.1, 0.5, 0.9}) {
                    sim::SimSetup s = Fault(type, 100.0, share);
                    s.fault.resistanceOhm = rf;
                    if (unequal)
                        UnequalAngles(s);
                    else
                        EqualAngles(s);
                    const Result r = Locate(s);
                    ASSERT_TRUE(r.ok);
                    std::printf(" %+.2f / %+.2f / %+.2f |", r.a, r.b, r.mean);
                    // Limits hold for equal angles only, where the resistance drop cancels. With
                    // unequal angles the reference currents may be turned against the fault
                    // current and the error grows with the resistance, so those rows are printed
                    // for reading and are not checked. The mean has no limit in either case.
                    if (!unequal) {
                        EXPECT_LT(std::fabs(r.a), 1.0)
                            << sim::FaultTypeName(type) << " " << rf << " " << share;
                        EXPECT_LT(std::fabs(r.b), 1.0)
                            << sim::FaultTypeName(type) << " " << rf << " " << share;
                    }
                }
                std::printf("\n");
            }
        }
    }
}

// Two disturbances of the phasors are tried separately and together: the decaying DC component,
// set through the inception angle, and random noise. The fault stays bolted at mid-line, so
// resistance and position do not mix into the result.
TEST(LocationSynthesisedTest, DecayingOffsetAndNoise) {
    const sim::FaultType types[] = {sim::FaultType::AN, sim::FaultType::BC, sim::FaultType::BCN,
                                    sim::FaultType::ABC};
    std::printf(
        "\nBolted faults at 50 km of 100 km: error in %% of the line length, A / B / mean\n\n"
        "| condition | AN | BC | BCN | ABC |\n|---|---|---|---|---|\n");
    struct Condition {
        const char* name;
        double angle;  // inception on local Va: 0 its peak (least offset for a ground fault), 90 its zero
        double noise;
        int seeds;
    };
    const Condition conditions[] = {
        {"inception at the Va peak", 0.0, 0.0, 1},
        {"inception at the Va zero (largest DC offset)", 90.0, 0.0, 1},
        {"1 % noise on every channel, 20 seeds, largest error", -1.0, 0.01, 20},
        {"Va zero + 1 % noise, 20 seeds, largest error", 90.0, 0.01, 20},
    };
    for (const Condition& c : conditions) {
        std::printf("| %s |", c.name);
        for (sim::FaultType type : types) {
            // The zeros are a valid start for the maximum, because absolute values are compared
            // with them.
            Result worst;
            for (int seed = 1; seed <= c.seeds; ++seed) {
                sim::SimSetup s = Fault(type, 100.0, 0.5);
                s.timing.inceptionAngleDeg = c.angle;
                s.recorder.noise.voltageStd = c.noise;
                s.recorder.noise.currentStd = c.noise;
                // Each run gets a different seed from 1 to 20, so the row covers 20 noise patterns
                // rather than one pattern repeated. The failure message carries the seed, which
                // allows a single run to be picked out.
                s.recorder.noise.seed = static_cast<uint32_t>(seed);
                const Result r = Locate(s);
                ASSERT_TRUE(r.ok);
                // A single run keeps its sign in the table. Over several seeds the absolute maxima
                // are kept instead: errors of +0.2 and -0.3 are shown as +0.300, so the plus sign
                // in those rows says nothing about direction. The three maxima may also come from
                // different seeds.
                if (c.seeds == 1) {
                    worst = r;
                } else {
                    worst.a = std::max(worst.a, std::fabs(r.a));
                    worst.b = std::max(worst.b, std::fabs(r.b));
                    worst.mean = std::max(worst.mean, std::fabs(r.mean));
                }
                // The limit is applied to every seed before the maximum is printed, and to method
                // A only.
                EXPECT_LT(std::fabs(r.a), 1.0)
                    << c.name << " " << sim::FaultTypeName(type) << " seed " << seed;
            }
            std::printf(" %+.3f / %+.3f / %+.3f |", worst.a, worst.b, worst.mean);
        }
        std::printf("\n");
    }
}

TEST(LocationSynthesisedTest, LineCapacitanceAndItsCorrection) {
    // 300 km line with 0.0087 uF/km (positive sequence; zero sequence 0.6 of it): the shunt
    // current makes the far part of the line look longer; the correction of the combined
    // location takes c1 from the line settings.
    std::printf(
        "\nBolted faults on a 300 km line with shunt capacitance, method A: error in %% of the line "
        "length without / with the capacitance correction\n\n| type | 30 km | 150 km | 270 km |\n"
        "|---|---|---|---|\n");
    for (sim::FaultType type :
         {sim::FaultType::AN, sim::FaultType::BC, sim::FaultType::BCN, sim::FaultType::ABC}) {
        std::printf("| %s |", sim::FaultTypeName(type));
        for (double share : {0.1, 0.5, 0.9}) {
            sim::SimSetup s = Fault(type, 300.0, share);
            s.system.line.c1 = 0.0087;
            s.system.line.c0 = 0.6 * 0.0087;
            // Both passes locate on this one recording, so the difference between their errors
            // comes from the correction alone.
            const sim::Recording r = sim::Synthesise(s);
            double errors[2] = {0, 0};
            for (int correct = 0; correct < 2; ++correct) {
                // A fresh context for each pass keeps the findings and signals of the uncorrected
                // pass out of the corrected one.
                CFaultAnalyzer ctx;
                MonitoredUnit unit;
                ASSERT_TRUE(synthesised_fault::Prepare(ctx, r));
                // Pass 0 switches the correction off and pass 1 leaves it on, which makes
                // errors[0] the uncorrected and errors[1] the corrected figure.
                unit.capacitanceOff = correct ? 0 : 1;
                // The line model carries the line's C1 and the correction's L1 and omega.
                ASSERT_EQ(ctx.line.LineC1, static_cast<float>(s.system.line.c1));
                // With method B off, FaultDistance is the distance of method A and not a mean of
                // two, as the table heading says.
                ctx.options.FlagBit1 = 0;
                ctx.options.FlagBit10 = 0x10;
                velkorn::lineanalysis::LocateWithChosenMethods(ctx.recording, 0, unit, ctx.line, ctx.work,
                                                               ctx.options, ctx.findings);
                // The 300.0 repeats the line length passed to Fault above; the two have to change
                // together.
                errors[correct] = (ctx.findings.FaultDistance - r.truth.distanceKm) / 300.0 * 100.0;
            }
            std::printf(" %+.2f / %+.2f |", errors[0], errors[1]);
            // The correction only ever shortens, and it shortens towards the truth.
            EXPECT_LE(errors[1], errors[0]) << sim::FaultTypeName(type) << " " << share;
            // The correction may overshoot a little: -0.1 % of 300 km allows a result up to 0.3 km
            // short of the truth.
            EXPECT_GT(errors[1], -0.1) << sim::FaultTypeName(type) << " " << share;
            // This picks the faults at 150 and 270 km. At 30 km the shunt current matters little
            // and the uncorrected error can already be close to zero, so a strict improvement is
            // not demanded there.
            if (share > 0.4) {
                EXPECT_LT(std::fabs(errors[1]), std::fabs(errors[0])) << sim::FaultTypeName(type);
            }
        }
        std::printf("\n");
    }
}

}  // namespace
