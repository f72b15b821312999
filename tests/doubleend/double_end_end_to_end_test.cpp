// Both ends of one synthesised fault through the double-ended export: the recordings are written
// as files (the remote one with its own sampling rate and time offset) and analysed by the
// single-ended stages before the location.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

using velkorn::sim::FaultType;

// Builds one fault seen from both ends of the same line. The distance km counts from the local
// end, so it is also the value the double-ended result should come near.
velkorn::sim::SimSetup MakeSetup(FaultType type, double km, double lengthKm, double rf, double localRate,
                                 double remoteRate) {
    velkorn::sim::SimSetup setup;
    setup.system.line.lengthKm = lengthKm;
    setup.fault.type = type;
    setup.fault.distanceKm = km;
    setup.fault.resistanceOhm = rf;
    setup.recorder.segments = {velkorn::sim::RateSegment{localRate, 0}};
    setup.remote.enabled = true;
    // At the rates used here this is never a whole number of samples (7.3 at 1000 Hz, 8.76 at 1200
    // Hz, 14.6 at 2000 Hz), so the samples of the two ends do not coincide.
    setup.remote.startOffsetMs = 7.3;
    setup.remote.recorder.station = "SUBSTATION_B";
    setup.remote.recorder.segments = {velkorn::sim::RateSegment{remoteRate, 0}};
    return setup;
}

struct Call {
    int32_t status = -99;
    VelkornFaultSummary result{};
};

// Runs the export on two configuration paths and returns status and record together, so that a
// test can check what a failing call left in the record.
Call Locate(const std::string& localCfg, const std::string& remoteCfg) {
    Call c;
    // The record starts full of non-zero bytes; zeros found afterwards must have been written by
    // the export.
    std::memset(&c.result, 0xAB, sizeof c.result);
    c.status = DoubleSideAna(localCfg.c_str(), remoteCfg.c_str(), &c.result);
    return c;
}

// Looks at the raw bytes and not at single fields, so a record that was only partly cleared is
// noticed too.
bool IsZero(const VelkornFaultSummary& s) {
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    for (size_t i = 0; i < sizeof s; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST(DoubleEndEndToEnd, AnUnreadableLocalRecordingLeavesTheRemoteUntouched) {
    TempDir dir;
    // Both ends are written and readable, so each failure below comes only from the path that
    // names no file.
    velkorn::sim::WriteRecording(MakeSetup(FaultType::BC, 40.0, 100.0, 0.0, 1000, 1000), dir.path(), "A1",
                                 "B7");
    const Call c = Locate(dir.file("NONE.CFG"), dir.file("B7.CFG"));
    EXPECT_EQ(c.status, VELKORN_E_OPEN);
    EXPECT_TRUE(IsZero(c.result));
    // A report is written for each end that is analysed, so its absence shows that the call
    // stopped before the remote recording.
    EXPECT_FALSE(FileExists(dir.file("B7.rpt")));
    // The other way round the local recording is analysed (and reported) before the failure.
    const Call d = Locate(dir.file("A1.CFG"), dir.file("NONE.CFG"));
    EXPECT_EQ(d.status, VELKORN_E_OPEN);
    EXPECT_TRUE(IsZero(d.result));
    EXPECT_TRUE(FileExists(dir.file("A1.rpt")));
}

TEST(DoubleEndEndToEnd, RecordingsWithoutAFaultGive1006) {
    TempDir dir;
    velkorn::sim::SimSetup setup = MakeSetup(FaultType::AN, 40.0, 100.0, 0.0, 1000, 1000);
    // Without a fault both files are still complete recordings, so both analyses run and the call
    // ends only at the fault-type check.
    setup.fault.enabled = false;
    velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
    const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
    EXPECT_EQ(c.status, VELKORN_E_FAULT_TYPE);
    EXPECT_TRUE(IsZero(c.result));
    EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt")));
    // Both recordings were analysed and reported, without a brief report.
    EXPECT_TRUE(FileExists(dir.file("A1.rpt")));
    EXPECT_TRUE(FileExists(dir.file("B7.rpt")));
    EXPECT_FALSE(FileExists(dir.file("A1.txt")));
    EXPECT_FALSE(FileExists(dir.file("A1.xml")));
}

TEST(DoubleEndEndToEnd, EqualCodesReturnTheLocalSummaryWithOnlyTheDistanceChanged) {
    TempDir dir;
    velkorn::sim::WriteRecording(MakeSetup(FaultType::AN, 40.0, 100.0, 0.0, 1000, 1000), dir.path(), "A1",
                                 "B7");
    VelkornFaultSummary single;
    // The single-ended result of the same local file is the reference for the byte comparison
    // below.
    ASSERT_EQ(AnalysisCOMTRADE(dir.file("A1.CFG").c_str(), &single, 0x10, 0, 0, 0, 0, nullptr), 0);
    const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
    ASSERT_EQ(c.status, 0);
    const double distance = c.result.Distance;
    EXPECT_NEAR(distance, 40.0, 1.0);
    // EXPECT_EQ takes its arguments by reference, and fields of this record need not be aligned
    // (Distance starts at byte 77), so the value is copied to a local first.
    const int32_t code = c.result.FaultTypeCode;
    EXPECT_EQ(code, 1);
    const auto* a = reinterpret_cast<const unsigned char*>(&single);
    const auto* b = reinterpret_cast<const unsigned char*>(&c.result);
    for (size_t i = 0; i < sizeof single; ++i) {
        // Bytes 77 to 84 hold the eight-byte Distance, the only part that may differ from the
        // single-ended record.
        if (i >= 77 && i < 85) continue;
        EXPECT_EQ(a[i], b[i]) << "byte " << i;
    }
    const std::string ddt = ReadFileBytes(dir.file("A1+B7.ddt"));
    // The .ddt text is in GBK, so the literal has to be converted before the search or its bytes
    // would not match.
    EXPECT_NE(ddt.find(Gbk("故障相别：AN\r\n")), std::string::npos);
    EXPECT_TRUE(FileExists(dir.file("A1.rpt")));
    EXPECT_TRUE(FileExists(dir.file("B7.rpt")));
    // B7 is the end to check because only the double-ended call has analysed it; A1 also went
    // through a single-ended call above.
    EXPECT_FALSE(FileExists(dir.file("B7.txt"))) << "no brief report in a double-ended call";
}

TEST(DoubleEndEndToEnd, DifferentFaultTypesAtTheTwoEndsGive1006) {
    TempDir dir;
    velkorn::sim::SimSetup ab = MakeSetup(FaultType::AB, 40.0, 100.0, 0.0, 1000, 1000);
    // Each call writes both ends of its own fault. Only A1 from the AB fault and B7 from the ABN
    // fault are used, which pairs two ends that disagree; X1 and Y1 are the spare halves.
    velkorn::sim::WriteRecording(ab, dir.path(), "A1", "X1");
    velkorn::sim::SimSetup abn = MakeSetup(FaultType::ABN, 40.0, 100.0, 0.0, 1000, 1000);
    velkorn::sim::WriteRecording(abn, dir.path(), "Y1", "B7");
    const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
    EXPECT_EQ(c.status, VELKORN_E_FAULT_TYPE);
    EXPECT_TRUE(IsZero(c.result));
    EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt")));
}

TEST(DoubleEndEndToEnd, RatesOf1000And1200HzUseTheDifferentRateMethod) {
    TempDir dir;
    velkorn::sim::WriteRecording(MakeSetup(FaultType::BCN, 60.0, 100.0, 5.0, 1000, 1200), dir.path(), "A1",
                                 "B7");
    const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
    ASSERT_EQ(c.status, 0);
    const double distance = c.result.Distance;
    EXPECT_NEAR(distance, 60.0, 1.5);
    // Besides the distance, this text in the .ddt file is what the test takes as the sign of the
    // different-rate method.
    EXPECT_NE(ReadFileBytes(dir.file("A1+B7.ddt")).find(Gbk("计算序号")), std::string::npos);
}

// A phase-A-to-ground fault on a feeder without phase C (kind 0 or 8), recorded at `rate`.
velkorn::sim::SimSetup TwoPhaseFeederFault(int kind, double rate) {
    velkorn::sim::SimSetup s;
    velkorn::sim::FeederSpec feeder;
    feeder.line.name = "L2";
    feeder.line.lengthKm = 40.0;
    feeder.missing = velkorn::sim::MissingPhase::C;
    feeder.extKind = kind;
    // With zero-sequence values equal to the positive-sequence ones, the usual earth-return factor
    // (Z0 - Z1) / (3 Z1) is zero for this feeder.
    feeder.line.r0 = feeder.line.r1;
    feeder.line.x0 = feeder.line.x1;
    s.system.feeders = {feeder};
    s.fault.place = velkorn::sim::FaultPlace::Feeder;
    // Index 0 is the single feeder put in the list above; the fault at 20 km lies in the middle of
    // its 40 km.
    s.fault.feederIndex = 0;
    s.fault.type = FaultType::AN;
    s.fault.distanceKm = 20.0;
    s.recorder.infVersion = 0;
    s.recorder.writeExt = true;
    s.recorder.segments = {velkorn::sim::RateSegment{rate, 0}};
    return s;
}

// A unit analysed from two phase currents has no negative-sequence quantities and keeps no first
// fault start and end: whichever end it is and whatever the rates, nothing is located.
TEST(DoubleEndEndToEnd, ATwoPhaseUnitAtEitherEndGives1020) {
    struct Case {
        const char* name;
        int localKind, remoteKind;  // -1: the main line's AN fault, its own recording
        double localRate, remoteRate;
    };
    const Case cases[] = {{"railway feeder at both ends", 0, 0, 2000, 2000},
                          {"kind 8 local, line remote, different rates", 8, -1, 2000, 1000},
                          {"line local, railway remote", -1, 0, 2000, 2000}};
    for (const Case& c : cases) {
        TempDir dir;
        // Writes one end from a simulation of its own. A far end, where the setup has one, goes
        // under the _FAR name and is not opened, so the two ends under test come from separate
        // runs.
        auto write = [&](int kind, double rate, const char* base) {
            velkorn::sim::WriteRecording(kind < 0 ? MakeSetup(FaultType::AN, 20.0, 100.0, 0.0, rate, rate)
                                                  : TwoPhaseFeederFault(kind, rate),
                                         dir.path(), base, std::string(base) + "_FAR");
        };
        write(c.localKind, c.localRate, "A1");
        write(c.remoteKind, c.remoteRate, "B7");
        // Both ends on their own find the same classified fault type.
        VelkornFaultSummary single[2];
        for (int e = 0; e < 2; ++e) {
            ASSERT_EQ(AnalysisCOMTRADE(dir.file(e ? "B7.CFG" : "A1.CFG").c_str(), &single[e], 0x10, 0, 0, 0,
                                       0, nullptr),
                      0);
            const int32_t code = single[e].FaultTypeCode;
            ASSERT_EQ(code, 1) << c.name << " end " << e;
        }
        const Call call = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
        // Both ends carry code 1, so the call gets past the fault-type check and this status comes
        // from the location that follows.
        EXPECT_EQ(call.status, VELKORN_E_NO_OVERLAP) << c.name;
        EXPECT_TRUE(IsZero(call.result)) << c.name;
        EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt"))) << c.name;
    }
}

// Recordings with more than one sampling segment: each end is located from the segment holding
// its first fault (the fault at 100 ms lies in the first 200 ms), from that fault's own start and
// end, whatever segment its single-ended analysis examined last. Equal rates of the two fault
// segments use the equal-rate method, different rates the different-rate method.
TEST(DoubleEndEndToEnd, MultiSegmentRecordingsAreLocatedFromTheirFaultSegments) {
    using Segments = std::vector<velkorn::sim::RateSegment>;
    struct Case {
        const char* name;
        Segments local, remote;
    };
    // The second number is the sample count of a segment: 800 at 4 kHz and 400 at 2 kHz both last
    // 200 ms, and 700 at 4 kHz lasts 175 ms, still past the fault at 100 ms. The last segment of
    // each list has 0 there.
    const Case cases[] = {
        {"4 kHz then 1 kHz against 2 kHz", {{4000, 800}, {1000, 0}}, {{2000, 0}}},
        {"4 kHz against 2 kHz then 1 kHz", {{4000, 0}}, {{2000, 400}, {1000, 0}}},
        {"both 4 or 2 kHz then 1 kHz", {{4000, 800}, {1000, 0}}, {{2000, 400}, {1000, 0}}},
        {"both 4 kHz then 1 kHz", {{4000, 800}, {1000, 0}}, {{4000, 700}, {1000, 0}}},
        {"2 kHz against 2 kHz then 1 kHz", {{2000, 0}}, {{2000, 400}, {1000, 0}}},
    };
    const double lengthKm = 100.0;
    for (const Case& c : cases) {
        for (FaultType type : {FaultType::AN, FaultType::BC}) {
            for (double km : {30.0, 70.0}) {
                velkorn::sim::SimSetup setup = MakeSetup(type, km, lengthKm, 0.0, 1000, 1000);
                // Replaces the single 1000 Hz segments from MakeSetup at both ends; the remote
                // time offset stays in force.
                setup.recorder.segments = c.local;
                setup.remote.recorder.segments = c.remote;
                // A new directory for each combination keeps recordings and reports of an earlier
                // one from being picked up under the same names.
                TempDir dir;
                velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
                const Call call = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
                const std::string label =
                    std::string(c.name) + " " + velkorn::sim::FaultTypeName(type) + " " + std::to_string(km);
                ASSERT_EQ(call.status, 0) << label;
                const double distance = call.result.Distance;
                // One percent of the line length, so 1 km on this 100 km line.
                EXPECT_NEAR(distance, km, 0.01 * lengthKm) << label;
            }
        }
    }
}

// The README's end-to-end table: error in km of the double-ended distance.
TEST(DoubleEndEndToEnd, ErrorTableThroughTheExport) {
    // S stands for the same rate at both ends (1000 Hz), D for different rates (1000 Hz local,
    // 2000 Hz remote).
    std::printf(
        "| line | fault | at | S, Rf 0 | S, Rf 20 ohm | D, Rf 0 | D, Rf 20 ohm "
        "|\n|---|---|---|---|---|---|---|\n");
    double worst = 0;
    for (double length : {100.0, 300.0}) {
        for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::BCN}) {
            for (double share : {0.1, 0.5, 0.9}) {
                // First index: 0 for equal rates, 1 for different ones. Second index: 0 for no
                // fault resistance, 1 for 20 ohm. The printed columns follow this order.
                double err[2][2];
                for (int method = 0; method < 2; ++method) {
                    for (int r = 0; r < 2; ++r) {
                        TempDir dir;
                        velkorn::sim::WriteRecording(MakeSetup(type, share * length, length, r ? 20.0 : 0.0,
                                                               1000, method ? 2000 : 1000),
                                                     dir.path(), "A1", "B7");
                        const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
                        // A failed status is recorded without ending the test, so the remaining
                        // rows of the table are still printed.
                        EXPECT_EQ(c.status, 0) << velkorn::sim::FaultTypeName(type) << " " << share * length;
                        const double distance = c.result.Distance;
                        // Signed error, positive when the located point lies beyond the true one;
                        // a failed call shows as NaN in the table.
                        err[method][r] = c.status == 0 ? distance - share * length : NAN;
                        // The argument order matters: std::max returns its first argument when the
                        // comparison with NaN is false, so a failed call leaves the worst value as
                        // it was instead of turning it into NaN.
                        worst = std::max(worst, std::fabs(err[method][r]));
                    }
                }
                std::printf("| %.0f km | %s | %.0f %% | %+.2f | %+.2f | %+.2f | %+.2f |\n", length,
                            velkorn::sim::FaultTypeName(type), share * 100, err[0][0], err[0][1], err[1][0],
                            err[1][1]);
            }
        }
    }
    std::printf("worst %.2f km\n", worst);
    // One limit for both line lengths: 3 km is 3 % of the 100 km line and 1 % of the 300 km line.
    EXPECT_LT(worst, 3.0);
}

}  // namespace
