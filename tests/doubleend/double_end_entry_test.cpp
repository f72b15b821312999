// The double-ended entry after the two analyses: the fault-type check, and the result record that
// is the local summary with only the distance replaced, written only for a located fault.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "doubleend/double_end_locator.h"
#include "support/temp_dir.h"
#include "two_end_circuit.h"

namespace {

using two_end::Fault;
using two_end::Kind;

// Holds two ends built in memory as if already analysed, so the entry is tested without reading
// recordings. Build must come before Run, and a test may change the summaries or the line in
// between.
class DoubleEndEntry : public ::testing::Test {
  protected:
    two_end::Network net;
    two_end::Recording localRec{1000, 300, 0.0, 0.1003, 0.1803};
    two_end::Recording remoteRec{1000, 300, 0.0073, 0.1003, 0.1803};
    TempDir dir;
    two_end::FaultPair pair;
    // Starts as zeros and Run does not clear it, so ResultIsZero shows that nothing was written
    // only if the array was zero before the run.
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> result{};

    void Build(const Fault& f) {
        two_end::Build(pair, net, f, localRec, remoteRec, dir.file("A1.CFG"), dir.file("B7.CFG"));
    }
    int32_t Run() {
        // A new locator for each run, so no state carries over from an earlier one.
        CDoubleEndLocator locator;
        return locator.LocateAnalysedEnds(*pair.local, *pair.remote, result.data());
    }
    bool ResultIsZero() const {
        for (unsigned char b : result)
            if (b != 0) return false;
        return true;
    }
};

TEST_F(DoubleEndEntry, EqualCodesReturnTheLocalSummaryWithOnlyTheDistanceChanged) {
    Build(Fault{Kind::PhaseGround, 0, 42.0, 0.0});
    // A local summary with every field set, single-ended distance included.
    FaultSummary& local = (*pair.local).results.Records.Summary;
    local.TriggerTime = RecordTime{2026, 12, 18, 10, 0, 0, 123};
    // The single-ended distances, 44.25 here and 57.5 at the remote end, are both well off the
    // true 42, so a result within 0.1 of 42 cannot be a copy of either.
    local.Distance = 44.25;
    local.TripPhases = 8;
    local.RecloseDelay = 812;
    local.RepeatedFault = 1;
    local.RepeatedFaultTypeCode = 1;
    local.RepeatedDistance = 43.0;
    local.ThirdFaultTypeCode = 0;
    (*pair.remote).results.Records.Summary.Distance = 57.5;
    const FaultSummary before = local;

    ASSERT_EQ(Run(), 0);
    FaultSummary out;
    // The result is a plain byte array without the alignment of the record, so it is copied into
    // one before its fields are read.
    std::memcpy(&out, result.data(), sizeof out);
    const double distance = out.Distance;
    EXPECT_NEAR(distance, 42.0, 0.1);
    const auto* b = reinterpret_cast<const unsigned char*>(&before);
    for (size_t i = 0; i < sizeof out; ++i) {
        if (i >= offsetof(FaultSummary, Distance) && i < offsetof(FaultSummary, Distance) + 8) continue;
        EXPECT_EQ(result[i], b[i]) << "byte " << i;
    }
    EXPECT_TRUE(FileExists(dir.file("A1+B7.ddt")));
}

TEST_F(DoubleEndEntry, FaultTypesThatDifferOrAreNotClassifiedGive1006AndNoFile) {
    struct Case {
        int32_t localCode, remoteCode;
    };
    // Pairs that differ, and pairs that agree on a value outside the accepted single bits 1 to
    // 1024: none (0), two bits (3), a bit above the range (2048, 4096) and a negative value.
    const Case cases[] = {{8, 64},   {0, 0}, {2048, 2048}, {1, 0},      {0, 1},
                          {2048, 1}, {3, 3}, {-1, -1},     {4096, 4096}};
    for (const Case& c : cases) {
        pair = two_end::FaultPair{};
        // The waveforms hold a real fault in each case; only the codes written over the summaries
        // afterwards decide the outcome.
        Build(Fault{Kind::PhasePhase, 2, 42.0, 0.0});
        (*pair.local).results.Records.Summary.FaultTypeCode = c.localCode;
        (*pair.remote).results.Records.Summary.FaultTypeCode = c.remoteCode;
        result.fill(0);
        EXPECT_EQ(Run(), VELKORN_E_FAULT_TYPE) << c.localCode << "/" << c.remoteCode;
        EXPECT_TRUE(ResultIsZero());
        EXPECT_FALSE(FileExists(dir.file("A1+B7.ddt")));
    }
}

TEST_F(DoubleEndEntry, EveryClassifiedCodeIsAccepted) {
    // The eleven single bits from 1 to 1024. The waveforms stay the same throughout, so this
    // checks acceptance of the code and not the distance.
    for (int32_t code : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}) {
        pair = two_end::FaultPair{};
        Build(Fault{Kind::PhasePhaseGround, 0, 42.0, 0.0});
        (*pair.local).results.Records.Summary.FaultTypeCode =
            (*pair.remote).results.Records.Summary.FaultTypeCode = code;
        EXPECT_EQ(Run(), 0) << code;
    }
}

TEST_F(DoubleEndEntry, NothingLocatedLeavesTheResultZero) {
    // 120 samples at 400 Hz span the same 0.3 s as 300 at 1000 Hz, so only the sampling is
    // coarser.
    localRec.rate = remoteRec.rate = 400;
    localRec.count = remoteRec.count = 120;
    Build(Fault{Kind::PhaseGround, 0, 42.0, 0.0});
    // Status 0 alone does not mean that a fault was located; here only the zero record tells the
    // caller.
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(ResultIsZero());
    pair = two_end::FaultPair{};
    localRec.rate = remoteRec.rate = 1000;
    localRec.count = remoteRec.count = 300;
    Build(Fault{Kind::PhaseGround, 0, 42.0, 0.0});
    // Set after Build, on the finished pair, so that the local line has no length while both
    // recordings are as usual.
    pair.local->line.LineLength = 0.0f;
    EXPECT_EQ(Run(), VELKORN_E_NO_OVERLAP);
    EXPECT_TRUE(ResultIsZero());
}

TEST(DoubleEndEntryCall, AnUnreadableLocalRecordingEndsTheCallBeforeTheRemoteOne) {
    TempDir dir;
    // The remote path names a recording whose reading would fail differently (no data file).
    dir.write("B7.CFG", "station,1,1999\r\n");
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> result;
    // Non-zero filling, so that the zeros checked below must come from the call itself.
    result.fill(0xAB);
    EXPECT_EQ(DoubleSideAna(dir.file("A1.CFG").c_str(), dir.file("B7.CFG").c_str(), result.data()),
              VELKORN_E_OPEN);
    for (unsigned char b : result) ASSERT_EQ(b, 0);
    EXPECT_FALSE(FileExists(dir.file("B7.rpt")));
    // A null result is allowed.
    EXPECT_EQ(DoubleSideAnaByRuvo(dir.file("A1.CFG").c_str(), dir.file("B7.CFG").c_str(), nullptr),
              VELKORN_E_OPEN);
    // Null paths end like a file that cannot be opened, also when the result pointer is null.
    EXPECT_EQ(DoubleSideAna(nullptr, nullptr, nullptr), VELKORN_E_OPEN);
}

}  // namespace
