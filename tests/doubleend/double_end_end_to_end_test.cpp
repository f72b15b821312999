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
#include "sim/settings.h"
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

// Both orders of one pair in dir: from A1 with B7 as the remote end, and from B7 with A1.
struct BothOrders {
    Call forward, reverse;
};

BothOrders LocateBothWays(const TempDir& dir, const char* a = "A1", const char* b = "B7") {
    BothOrders both;
    both.forward = Locate(dir.file(std::string(a) + ".CFG"), dir.file(std::string(b) + ".CFG"));
    both.reverse = Locate(dir.file(std::string(b) + ".CFG"), dir.file(std::string(a) + ".CFG"));
    return both;
}

// The fault point does not depend on which end is local: the two distances, each from its own
// end, add up to the line within 0.5 % of its length.
void ExpectOnePointFromEitherEnd(const BothOrders& both, double lengthKm, const std::string& label) {
    ASSERT_EQ(both.forward.status, 0) << label;
    ASSERT_EQ(both.reverse.status, 0) << label;
    const double forward = both.forward.result.Distance;
    const double reverse = both.reverse.result.Distance;
    EXPECT_NEAR(forward + reverse, lengthKm, 0.005 * lengthKm)
        << label << ": " << forward << " + " << reverse;
}

// A set-up from the synthesiser's key=value settings, separated by blanks.
velkorn::sim::SimSetup SetupFromKeys(const std::string& keys) {
    std::string lines = keys;
    for (char& c : lines)
        if (c == ' ') c = '\n';
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, lines + "\nremote=yes\n");
    return setup;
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
    const BothOrders both = LocateBothWays(dir);
    ASSERT_EQ(both.forward.status, 0);
    const double distance = both.forward.result.Distance;
    EXPECT_NEAR(distance, 60.0, 1.5);
    EXPECT_NE(ReadFileBytes(dir.file("A1+B7.ddt")).find(Gbk("计算序号")), std::string::npos);
    ExpectOnePointFromEitherEnd(both, 100.0, "1000 Hz against 1200 Hz");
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
                setup.recorder.segments = c.local;
                setup.remote.recorder.segments = c.remote;
                TempDir dir;
                velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
                const BothOrders both = LocateBothWays(dir);
                const std::string label =
                    std::string(c.name) + " " + velkorn::sim::FaultTypeName(type) + " " + std::to_string(km);
                ASSERT_EQ(both.forward.status, 0) << label;
                const double distance = both.forward.result.Distance;
                EXPECT_NEAR(distance, km, 0.01 * lengthKm) << label;
                ExpectOnePointFromEitherEnd(both, lengthKm, label);
            }
        }
    }
}

// The README's end-to-end table: error in km of the double-ended distance.
TEST(DoubleEndEndToEnd, ErrorTableThroughTheExport) {
    std::printf(
        "| line | fault | at | S, Rf 0 | S, Rf 20 ohm | D, Rf 0 | D, Rf 20 ohm "
        "|\n|---|---|---|---|---|---|---|\n");
    double worst = 0;
    for (double length : {100.0, 300.0}) {
        for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::BCN, FaultType::ABC}) {
            for (double share : {0.1, 0.5, 0.9}) {
                double err[2][2];
                for (int method = 0; method < 2; ++method) {
                    for (int r = 0; r < 2; ++r) {
                        TempDir dir;
                        velkorn::sim::WriteRecording(MakeSetup(type, share * length, length, r ? 20.0 : 0.0,
                                                               1000, method ? 2000 : 1000),
                                                     dir.path(), "A1", "B7");
                        const BothOrders both = LocateBothWays(dir);
                        const Call& c = both.forward;
                        const std::string label = std::string(velkorn::sim::FaultTypeName(type)) + " " +
                                                  std::to_string(share * length);
                        EXPECT_EQ(c.status, 0) << label;
                        const double distance = c.result.Distance;
                        err[method][r] = c.status == 0 ? distance - share * length : NAN;
                        worst = std::max(worst, std::fabs(err[method][r]));
                        ExpectOnePointFromEitherEnd(both, length, label);
                    }
                }
                std::printf("| %.0f km | %s | %.0f %% | %+.2f | %+.2f | %+.2f | %+.2f |\n", length,
                            velkorn::sim::FaultTypeName(type), share * 100, err[0][0], err[0][1], err[1][0],
                            err[1][1]);
            }
        }
    }
    std::printf("worst %.2f km\n", worst);
    EXPECT_LT(worst, 3.0);
}

// A balanced fault has no negative sequence: it is located on the superimposed positive-sequence
// quantities of both ends. Both methods, both ends as local, along a 100 and a 300 km line,
// bolted and through 10 ohms per phase.
TEST(DoubleEndEndToEnd, BalancedFaultsAreLocatedFromEitherEnd) {
    for (FaultType type : {FaultType::ABC, FaultType::ABCN}) {
        for (double length : {100.0, 300.0}) {
            for (double share : {0.05, 0.25, 0.5, 0.75, 0.95}) {
                for (double rf : {0.0, 10.0}) {
                    for (double remoteRate : {1000.0, 2000.0}) {
                        TempDir dir;
                        velkorn::sim::WriteRecording(
                            MakeSetup(type, share * length, length, rf, 1000, remoteRate), dir.path(), "A1",
                            "B7");
                        const BothOrders both = LocateBothWays(dir);
                        const std::string label = std::string(velkorn::sim::FaultTypeName(type)) + " " +
                                                  std::to_string(share * length) + " km of " +
                                                  std::to_string(length) + ", rf " + std::to_string(rf) +
                                                  ", remote " + std::to_string(remoteRate) + " Hz";
                        ASSERT_EQ(both.forward.status, 0) << label;
                        const double distance = both.forward.result.Distance;
                        EXPECT_NEAR(distance, share * length, 0.002 * length) << label;
                        ExpectOnePointFromEitherEnd(both, length, label);
                    }
                }
            }
        }
    }
}

// A balanced fault detected within a cycle and a half of its recording's start has no pre-fault
// cycle to take its superimposed quantities from: no location, no .ddt, a zero result.
TEST(DoubleEndEndToEnd, ABalancedFaultWithoutAPreFaultCycleIsNotLocated) {
    TempDir dir;
    velkorn::sim::SimSetup setup = MakeSetup(FaultType::ABC, 40.0, 100.0, 0.0, 1000, 1000);
    setup.timing.prefaultMs = 25.0;
    velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
    const Call c = Locate(dir.file("A1.CFG"), dir.file("B7.CFG"));
    EXPECT_EQ(c.status, VELKORN_E_NO_OVERLAP);
    EXPECT_TRUE(IsZero(c.result));
    EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt")));
}

// Unsynchronised recorders: the remote recording starts anywhere within a cycle or more of the
// local one. Each end is read from its own detected fault start, so the distance does not move
// with the remote start (phase-to-phase faults also come back at the true 30 km).
TEST(DoubleEndEndToEnd, TheRemoteRecordersStartDoesNotMoveTheDistance) {
    for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::BCN}) {
        for (double rate : {2000.0, 4000.0}) {
            double lowest = 1e9, highest = -1e9;
            for (double startMs : {-4.7, 2.3, 4.7, 8.0, 12.5}) {
                velkorn::sim::SimSetup setup = MakeSetup(type, 30.0, 100.0, 0.0, rate, rate);
                setup.remote.startOffsetMs = startMs;
                setup.system.remote.angleDeg = -20.0;
                TempDir dir;
                velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
                const BothOrders both = LocateBothWays(dir);
                const std::string label = std::string(velkorn::sim::FaultTypeName(type)) + " at " +
                                          std::to_string(rate) + " Hz, remote start " +
                                          std::to_string(startMs);
                ASSERT_EQ(both.forward.status, 0) << label;
                const double distance = both.forward.result.Distance;
                lowest = std::min(lowest, distance);
                highest = std::max(highest, distance);
                if (type != FaultType::AN) {
                    EXPECT_NEAR(distance, 30.0, 0.03) << label;
                }
                ExpectOnePointFromEitherEnd(both, 100.0, label);
            }
            EXPECT_LT(highest - lowest, 0.03) << velkorn::sim::FaultTypeName(type) << " at " << rate << " Hz";
        }
    }
}

// The two ends' transformers differ (the remote VT with a 110 V secondary): the remote end's
// voltages are referred to the local end's secondary base before they meet the local line data.
TEST(DoubleEndEndToEnd, EndsWithDifferentTransformerRatiosGiveOnePoint) {
    for (FaultType type : {FaultType::AN, FaultType::BC, FaultType::ABC}) {
        for (double secondary : {110.0, 100.0 / std::sqrt(3.0)}) {
            velkorn::sim::SimSetup setup = MakeSetup(type, 30.0, 100.0, 0.0, 2000, 2000);
            setup.remote.recorder.vtSecondary = secondary;
            TempDir dir;
            velkorn::sim::WriteRecording(setup, dir.path(), "A1", "B7");
            const BothOrders both = LocateBothWays(dir);
            const std::string label = std::string(velkorn::sim::FaultTypeName(type)) +
                                      ", remote VT secondary " + std::to_string(secondary);
            ASSERT_EQ(both.forward.status, 0) << label;
            const double distance = both.forward.result.Distance;
            EXPECT_NEAR(distance, 30.0, type == FaultType::AN ? 1.0 : 0.03) << label;
            ExpectOnePointFromEitherEnd(both, 100.0, label);
        }
    }
}

// The golden corpus's pairs and the shipped pair, each end in turn as the local one.
TEST(DoubleEndEndToEnd, TheCorpusPairsGiveOnePointFromEitherEnd) {
    const char* const pairs[] = {
        "fault=BC fault.km=64 fault.rf=5",
        "fault=AN fault.km=30 rates=5000:0 remote.rates=1200:0 remote.start=7",
        "fault=ABN fault.km=20 inf=0 ext=yes remote.inf=0 remote.ext=yes",
        "fault=AN fault.km=30 rates=4000:800,1000:0 remote.rates=2000:0 remote.start=7.3",
        "fault=BC fault.km=70 rates=4000:800,1000:0 remote.rates=4000:700,1000:0 remote.start=7.3",
        "freq=60 fault=AN fault.km=30 rates=4000:0 remote.rates=1000:0 remote.start=7",
        "fault=ABC fault.km=40 remote.start=7.3",
        "fault=BC fault.km=30 remote.vt=220000/110",
    };
    for (const char* keys : pairs) {
        TempDir dir;
        velkorn::sim::WriteRecording(SetupFromKeys(keys), dir.path(), "A1", "B7");
        ExpectOnePointFromEitherEnd(LocateBothWays(dir), 100.0, keys);
    }
    TempDir dir;
    for (const char* end : {"STATION_A", "STATION_B"}) {
        for (const char* ext : {".CFG", ".dat", ".inf"}) {
            dir.copyIn(std::string(VELKORN_SOURCE_DIR) + "/samples/double_end_bc/" + end + ext,
                       std::string(end) + ext);
        }
    }
    ExpectOnePointFromEitherEnd(LocateBothWays(dir, "STATION_A", "STATION_B"), 100.0,
                                "samples/double_end_bc");
}

}  // namespace
