// Location from two analysed contexts: the method chosen by the fault segments' rates, the
// statuses of both methods, the bounds on the series, and the .ddt file of each method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "doubleend/double_end_locator.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "two_end_circuit.h"

namespace {

using two_end::Fault;
using two_end::Kind;

// `located` and `distanceKm` are filled through the locator's output references, so these starting
// values remain visible whenever the call leaves them unwritten.
struct Outcome {
    int32_t status = -99;
    bool located = false;
    float distanceKm = 0.0f;
};

// One fault seen from both ends, the remote recorder 7.3 ms out of step with the local one.
class DoubleEndLocation : public ::testing::Test {
  protected:
    two_end::Network net;
    Fault fault{Kind::PhaseGround, 0, 30.0, 0.0};
    // 300 samples at 1000 Hz cover 0.3 s. The fault runs from 100.3 to 180.3 ms, which is 80 ms or
    // four cycles of 20 samples, enough for full-cycle windows to fit inside it.
    two_end::Recording localRec{1000, 300, 0.0, 0.1003, 0.1803};
    // The fault times are the same as the local ones, but this recording starts 7.3 ms later, so
    // inception falls 93 ms into it: sample 93 at 1000 Hz, 186 at 2000 Hz.
    two_end::Recording remoteRec{1000, 300, 0.0073, 0.1003, 0.1803};
    TempDir dir;
    std::string localCfg = dir.file("A1.CFG");
    std::string remoteCfg = dir.file("B7.CFG");
    // Tests that build more than once assign a fresh pair before each build, so nothing they
    // altered in an earlier round carries over.
    two_end::FaultPair pair;

    // Reads the members at the moment of the call. Changes to rates, fault, network or paths must
    // therefore come before it, and changes to the findings or segments of `pair` after it.
    void Build() { two_end::Build(pair, net, fault, localRec, remoteRec, localCfg, remoteCfg); }
    // Uses a new locator for each call and checks that its working series are released on every
    // outcome, the failing statuses included.
    Outcome Run() {
        CDoubleEndLocator locator;
        Outcome out;
        out.status = locator.LocateFromEnds(*pair.local, *pair.remote, out.distanceKm, out.located);
        EXPECT_EQ(locator.WorkLength(), 0u) << "working series released";
        return out;
    }
    // The name joins the stems of both configuration files with a plus sign. The path holds only
    // while both recordings lie in `dir`.
    std::string Ddt() const { return dir.file("A1+B7.ddt"); }
};

TEST_F(DoubleEndLocation, EqualRatesLocateWithTheEqualRateMethod) {
    Build();
    const Outcome out = Run();
    ASSERT_EQ(out.status, 0);
    EXPECT_TRUE(out.located);
    EXPECT_NEAR(out.distanceKm, 30.0, 0.1);
    const std::string text = ReadFileBytes(Ddt());
    // Two printed decimals pin the distance more tightly than the 0.1 km tolerance above.
    EXPECT_NE(text.find(Gbk("双端测距结果: 距【 StationA 】端  30.00 KM\r\n")), std::string::npos);
    // This column heading belongs to the table of the different-rate layout, so its absence shows
    // which method wrote the file.
    EXPECT_EQ(text.find(Gbk("计算序号")), std::string::npos);
}

TEST_F(DoubleEndLocation, RatesOf1000And1200HzUseTheDifferentRateMethod) {
    // 1000 and 1200 Hz meet on a 6000 Hz grid with steps of 6 and 5. The two ends share an instant
    // every 30 grid points, that is every 5 local and 6 remote samples. 360 samples keep the
    // recording at 0.3 s.
    remoteRec.rate = 1200;
    remoteRec.count = 360;
    Build();
    const Outcome out = Run();
    ASSERT_EQ(out.status, 0);
    EXPECT_TRUE(out.located);
    EXPECT_NEAR(out.distanceKm, 30.0, 0.6);
    const std::string text = ReadFileBytes(Ddt());
    EXPECT_NE(text.find(Gbk("计算序号\t本端数据采样点号\t对端数据采样点号\t测距结果\r\n")),
              std::string::npos);
    // Only the text before the number is checked, because the distance is held to 0.6 km here and
    // its decimals are not fixed.
    EXPECT_NE(text.find(Gbk("最终测距结果: 距【 StationA 】端 ")), std::string::npos);
}

TEST_F(DoubleEndLocation, TheResultDoesNotDependOnFaultResistanceOrRemoteInfeed) {
    for (double rf : {0.0, 20.0, 80.0}) {
        for (double loadAngle : {-25.0, 0.0, 20.0}) {
            fault = Fault{Kind::PhasePhaseGround, 1, 71.3, rf};
            net.remoteAngleDeg = loadAngle;
            pair = two_end::FaultPair{};
            Build();
            const Outcome out = Run();
            ASSERT_EQ(out.status, 0);
            // Each of the nine combinations is compared with the true position, not with the
            // others, so a shift common to all of them would fail too.
            EXPECT_NEAR(out.distanceKm, 71.3, 0.06) << "Rf " << rf << " angle " << loadAngle;
        }
    }
}

TEST_F(DoubleEndLocation, ALocalFaultSegmentSlowerThan500HzGivesNothing) {
    localRec.rate = remoteRec.rate = 400;
    localRec.count = remoteRec.count = 120;
    Build();
    const Outcome out = Run();
    // Status 0 does not mean a distance was found: a caller has to look at `located` before using
    // the result.
    EXPECT_EQ(out.status, 0);
    EXPECT_FALSE(out.located);
    EXPECT_FALSE(FileExists(Ddt()));
}

TEST_F(DoubleEndLocation, AUnitWithoutFirstFaultSamplesHasNoCommonDuration) {
    Build();
    // What the analysis of a unit with two instrumented phases leaves.
    for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()})
        c->findings.FirstFaultStart = c->findings.FirstFaultEnd = 0;
    const Outcome out = Run();
    EXPECT_EQ(out.status, VELKORN_E_NO_OVERLAP);
    EXPECT_FALSE(out.located);
    EXPECT_FALSE(FileExists(Ddt()));
}

TEST_F(DoubleEndLocation, StatusesWithoutAResultFile) {
    // The remote rate picks the method under test, since the local rate stays at 1000 Hz: 1000
    // gives the equal-rate method and 2000 the different-rate one. `spoil` then damages a context
    // that was built correctly.
    struct Case {
        const char* name;
        int32_t remoteRate;
        void (*spoil)(two_end::FaultPair&);
        int32_t status;
    };
    const Case cases[] = {
        {"no line length, equal rates", 1000, [](two_end::FaultPair& p) { p.local->line.LineLength = 0.0f; },
         VELKORN_E_NO_OVERLAP},
        {"no line length, different rates", 2000,
         [](two_end::FaultPair& p) { p.local->line.LineLength = -3.0f; }, VELKORN_E_NO_OVERLAP},
        {"line length beyond any line", 1000, [](two_end::FaultPair& p) { p.local->line.LineLength = 1e30f; },
         VELKORN_E_NO_OVERLAP},
        {"no fault segment kept", 1000, [](two_end::FaultPair& p) { p.remote->findings.FaultSegment = -1; },
         VELKORN_E_NO_OVERLAP},
        {"fault segment beyond the table", 2000,
         [](two_end::FaultPair& p) { p.local->findings.FaultSegment = 1; }, VELKORN_E_NO_OVERLAP},
        {"no samples, equal rates", 1000,
         [](two_end::FaultPair& p) {
             // The same empty segments give 0 from the equal-rate method but an error status from
             // the different-rate method below. Neither reports a location.
             p.local->recording.Segments[0].Count = p.remote->recording.Segments[0].Count = 0;
         },
         0},
        {"no samples, different rates", 2000,
         [](two_end::FaultPair& p) {
             p.local->recording.Segments[0].Count = p.remote->recording.Segments[0].Count = 0;
         },
         VELKORN_E_NO_SAMPLES},
        {"fault start in the last cycle, equal rates", 1000,
         [](two_end::FaultPair& p) {
             // The segment has 300 samples and a cycle takes 20, so only five samples remain from
             // 295 on and no full-cycle window fits.
             p.local->findings.FirstFaultStart = 295;
             p.local->findings.FirstFaultEnd = 299;
         },
         VELKORN_E_NO_OVERLAP},
        {"no common instant, different rates", 2000,
         [](two_end::FaultPair& p) { p.local->findings.FirstFaultEnd = p.local->findings.FirstFaultStart; },
         VELKORN_E_NO_SAMPLES},
    };
    for (const Case& c : cases) {
        remoteRec.rate = c.remoteRate;
        // Keeps the duration at 0.3 s whatever the rate: 300 samples at 1000 Hz, 600 at 2000 Hz.
        remoteRec.count = c.remoteRate * 3 / 10;
        pair = two_end::FaultPair{};
        Build();
        c.spoil(pair);
        const Outcome out = Run();
        EXPECT_EQ(out.status, c.status) << c.name;
        EXPECT_FALSE(out.located) << c.name;
        EXPECT_FALSE(FileExists(Ddt())) << c.name;
        EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt"))) << c.name;
    }
}

TEST_F(DoubleEndLocation, AResultFileThatCannotBeCreatedHasTheMethodsStatus) {
    // The folder `missing` is never created by the test, so opening the result file inside it
    // fails.
    localCfg = dir.file("missing/A1.CFG");
    remoteCfg = dir.file("missing/B7.CFG");
    Build();
    EXPECT_EQ(Run().status, VELKORN_E_DDT_CREATE);
    // Only the rate changes, which switches the method. The same cause is then reported with a
    // different status, and callers must handle both.
    remoteRec.rate = 2000;
    remoteRec.count = 600;
    pair = two_end::FaultPair{};
    Build();
    EXPECT_EQ(Run().status, VELKORN_E_SHORT);
}

TEST_F(DoubleEndLocation, TheDifferentRateFileLiesBesideTheRemoteRecording) {
    TempDir remoteDir;
    // With the recordings in separate folders, the two checks below can tell which end's folder
    // receives the file.
    remoteCfg = remoteDir.file("B7.CFG");
    remoteRec.rate = 2000;
    remoteRec.count = 600;
    Build();
    ASSERT_EQ(Run().status, 0);
    EXPECT_TRUE(FileExists(remoteDir.file("A1+B7.ddt")));
    EXPECT_FALSE(FileExists(Ddt()));
}

TEST_F(DoubleEndLocation, ARemoteRecordingThatBeginsWithTheFaultIsReadFromItsFirstSample) {
    // The remote recording begins with the fault: its start sample is 0, whatever the phases
    // of the two recordings' first samples; the fault outlasts both recordings.
    localRec.clearTime = remoteRec.clearTime = 10.0;
    for (int localStep = 0; localStep < 10; ++localStep) {
        for (int step = 0; step < 20; ++step) {
            localRec.startTime = 0.0007 * localStep;
            remoteRec.startTime = 0.1003 + 0.0005 * step;
            remoteRec.inceptionTime = 0.0;
            pair = two_end::FaultPair{};
            Build();
            pair.remote->findings.FirstFaultStart = pair.remote->findings.DisturbanceStart = 0;
            const Outcome out = Run();
            ASSERT_EQ(out.status, 0) << localStep << " " << step;
            EXPECT_NEAR(out.distanceKm, 30.0, 0.1) << localStep << " " << step;
        }
    }
}

// A three-phase fault has no negative sequence: it is located on the superimposed positive
// sequence, which neither the fault resistance nor the load flow enters, by both methods (the
// different-rate method within its 0.3 km on 100 km: it keeps the first cycle, whose windows
// straddle the inception).
TEST_F(DoubleEndLocation, ABalancedFaultIsLocatedOnTheSuperimposedPositiveSequence) {
    for (int32_t remoteRate : {1000, 1200}) {
        for (double rf : {0.0, 20.0}) {
            for (double loadAngle : {-25.0, 0.0, 20.0}) {
                fault = Fault{Kind::ThreePhase, 0, 71.3, rf};
                net.remoteAngleDeg = loadAngle;
                remoteRec.rate = remoteRate;
                remoteRec.count = remoteRate * 3 / 10;
                pair = two_end::FaultPair{};
                Build();
                const Outcome out = Run();
                ASSERT_EQ(out.status, 0) << remoteRate << " Hz, rf " << rf << ", load angle " << loadAngle;
                EXPECT_TRUE(out.located);
                EXPECT_NEAR(out.distanceKm, 71.3, remoteRate == 1000 ? 0.05 : 0.3)
                    << remoteRate << " Hz, rf " << rf << ", load angle " << loadAngle;
            }
        }
    }
}

// A balanced fault whose start was detected a cycle after its inception: the cycle that ends half
// a cycle before that start already holds the fault, so no pre-fault reference exists and
// nothing is located (the equal-rate method's 1020, the different-rate method's 1).
TEST_F(DoubleEndLocation, ABalancedFaultDetectedACycleLateIsNotLocated) {
    fault = Fault{Kind::ThreePhase, 0, 30.0, 0.0};
    for (int32_t remoteRate : {1000, 1200}) {
        remoteRec.rate = remoteRate;
        remoteRec.count = remoteRate * 3 / 10;
        pair = two_end::FaultPair{};
        Build();
        for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()}) {
            const int32_t cycle = c->recording.Segments[0].Rate / 50;
            c->findings.FirstFaultStart += cycle;
            c->findings.DisturbanceStart += cycle;
        }
        const Outcome out = Run();
        EXPECT_EQ(out.status, remoteRate == 1000 ? VELKORN_E_NO_OVERLAP : VELKORN_E_NO_SAMPLES) << remoteRate;
        EXPECT_FALSE(out.located);
        EXPECT_FALSE(FileExists(Ddt())) << remoteRate;
    }
}

TEST_F(DoubleEndLocation, WindowsEndAtTheSegmentsLastFullCycle) {
    // The fault lasts beyond both recordings and its end is put on the last sample.
    localRec.clearTime = remoteRec.clearTime = 10.0;
    for (int32_t remoteRate : {1000, 2000}) {
        remoteRec.rate = remoteRate;
        remoteRec.count = remoteRate * 3 / 10;
        pair = two_end::FaultPair{};
        Build();
        for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()}) {
            // The end index lies 40 beyond the sample count, 340 at 1000 Hz for instance, so the
            // windows have to be bounded by the segment and not by the findings alone.
            c->findings.FirstFaultEnd = c->findings.FaultEnd = c->recording.Segments[0].Count + 40;
        }
        const Outcome out = Run();
        ASSERT_EQ(out.status, 0) << remoteRate;
        EXPECT_NEAR(out.distanceKm, 30.0, 0.1) << remoteRate;
    }
}

TEST_F(DoubleEndLocation, ANearbyLocalSingleEndedDistanceConfinesTheDifferentRateMethod) {
    net.lengthKm = 50.0;
    fault.positionKm = 25.0;
    remoteRec.rate = 2000;
    remoteRec.count = 600;
    Build();
    // A ratio this small limits candidates to 0.05 * 50 + 2 = 4.5 km from the local station. The
    // fault really lies at 25 km, so the expected answer is the edge of that zone and not the true
    // position.
    pair.local->findings.SingleEndDistance = 1.0f;  // 0.02 of the line
    const Outcome out = Run();
    ASSERT_EQ(out.status, 0);
    EXPECT_LE(out.distanceKm, 4.5f);
    EXPECT_NEAR(out.distanceKm, 4.5f, 0.01f);
}

// The opening lines both layouts share.
std::string Header(const std::string& localCfg, const std::string& remoteCfg) {
    // The fixed texts are converted to GBK while the paths are appended as they are. Spaces and
    // rule length count, because the tests compare whole files byte for byte.
    return std::string(38, ' ') + Gbk("双端测距结果") + std::string(31, ' ') + "\r\n" + std::string(82, '=') +
           "\r\n" + Gbk("本端故障文件：") + localCfg + "\r\n" + Gbk("对端故障文件：") + remoteCfg + "\r\n" +
           "\r\n";
}

TEST_F(DoubleEndLocation, EqualRateFileBytes) {
    fault = Fault{Kind::PhasePhase, 0, 30.0, 0.0};  // B-C: phase text with full-width letters
    Build();
    ASSERT_EQ(Run().status, 0);
    const std::string expected = Header(localCfg, remoteCfg) + Gbk("故障线路：Line1\r\n") +
                                 Gbk("故障相别：Ｂ、Ｃ\r\n") + Gbk("故障时间：2026-12-18 10:00:00.000\r\n") +
                                 Gbk("双端测距结果: 距【 StationA 】端  30.00 KM\r\n");
    EXPECT_EQ(ReadFileBytes(Ddt()), expected);
}

TEST_F(DoubleEndLocation, DifferentRateFileBytes) {
    remoteRec.rate = 2000;
    remoteRec.count = 600;
    Build();
    // The first fault ends with the last faulted sample at both ends.
    for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()}) c->findings.FirstFaultEnd -= 1;
    // The expected rows are built from these indices. Asserting them first makes a change in the
    // synthesised recordings fail here and not as an unreadable byte difference.
    const int32_t sA = pair.local->findings.FirstFaultStart, eA = pair.local->findings.FirstFaultEnd;
    const int32_t sB = pair.remote->findings.FirstFaultStart, eB = pair.remote->findings.FirstFaultEnd;
    ASSERT_EQ(sA, 101);  // 100.3 ms at 1000 Hz
    ASSERT_EQ(eA, 180);  // 180.3 ms
    ASSERT_EQ(sB, 186);  // 93 ms into the remote recording at 2000 Hz
    ASSERT_EQ(eB, 345);
    ASSERT_EQ(Run().status, 0);
    // d = 500, M = 4000, fA = 4, fB = 2; J = min(4 * 79, 2 * 159) = 316. Rows at j = 4, 8, ...
    // (every local sample, every second remote one): a = j / 4 up to 79 - 20 = 59 and
    // b = j / 2 up to 159 - 40 = 119, so 59 rows.
    std::string expected =
        Header(localCfg, remoteCfg) + Gbk("计算序号\t本端数据采样点号\t对端数据采样点号\t测距结果\r\n");
    for (int k = 0; k < 59; ++k) {
        char row[96];
        // Both sample columns are the row number added to that end's start and rise by one per
        // row: the last row reads 058, 159, 244. Each row must also come to 30.00 on its own.
        std::snprintf(row, sizeof row, "%03d\t\t%03d\t\t\t%03d\t\t\t%6.2f KM\r\n", k, k + sA, k + sB, 30.0);
        expected += row;
    }
    expected += Gbk("最终测距结果: 距【 StationA 】端  30.00 KM\r\n");
    EXPECT_EQ(ReadFileBytes(Ddt()), expected);
}

}  // namespace

namespace {

// Whatever the analyses left (starts and ends anywhere, rates and counts that do not match the
// buffers), the location stays inside its arrays and answers with one of its statuses.
TEST_F(DoubleEndLocation, ContextsOutOfShapeGiveAStatusNotAWrongRead) {
    // A fixed seed makes every run draw the same 300 rounds, so the round number printed on
    // failure is enough to reproduce it. The unsigned multiplication wraps by design.
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t lo, int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        // Both bounds are inclusive and `hi` must not be below `lo`. The shift discards the lowest
        // bits, which repeat quickly in a generator of this form.
        return lo + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    // The draw below indexes this table with 0 to 8, so that bound must change along with the
    // number of entries.
    const int32_t rates[] = {-50, 0, 1, 400, 500, 1000, 1200, 2000, 4800};
    for (int round = 0; round < 300; ++round) {
        remoteRec.rate = next(0, 1) ? 1000 : 2000;
        remoteRec.count = remoteRec.rate * 3 / 10;
        pair = two_end::FaultPair{};
        Build();
        for (CFaultAnalyzer* c : {pair.local.get(), pair.remote.get()}) {
            // Start and end are drawn independently: they may be negative, lie past the 300 or 600
            // samples, or come in reverse order.
            c->findings.FirstFaultStart = next(-40, 700);
            c->findings.FirstFaultEnd = next(-40, 700);
            c->findings.DisturbanceStart = next(-40, 700);
            c->findings.FaultEnd = next(-40, 700);
            if (next(0, 3) == 0) c->recording.Segments[0].Rate = rates[next(0, 8)];
            // A count of up to 900 can exceed the buffers, which were sized by the build and are
            // not resized here.
            if (next(0, 3) == 0) c->recording.Segments[0].Count = next(0, 900);
            if (next(0, 5) == 0) c->work.SignalSamples[kUa].clear();
            c->findings.SingleEndDistance = static_cast<float>(next(-1000, 150));
        }
        const Outcome out = Run();
        // The file-creation statuses are left out because the result folder exists in this test.
        const int32_t allowed[] = {0, VELKORN_E_NO_SAMPLES, VELKORN_E_NO_OVERLAP};
        EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), out.status), std::end(allowed)) << round;
        if (out.located) {
            EXPECT_GE(out.distanceKm, 0.0f) << round;
            EXPECT_LE(out.distanceKm, 100.0f) << round;
        }
        std::remove(Ddt().c_str());
    }
}

}  // namespace
