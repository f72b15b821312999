// Both ends of one synthesised fault through the double-ended export: the recordings are written
// as files (the remote one with its own sampling rate and time offset) and analysed by the
// single-ended stages before the location.
#include <gtest/gtest.h>

#ifdef VELKORN_HAVE_SIM

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

using velkorn::sim::FaultType;

velkorn::sim::SimSpec Spec(FaultType type, double km, double lengthKm, double rf, double localRate,
                           double remoteRate) {
    velkorn::sim::SimSpec spec;
    spec.system.line.lengthKm = lengthKm;
    spec.fault.type = type;
    spec.fault.distanceKm = km;
    spec.fault.resistanceOhm = rf;
    spec.recorder.segments = {velkorn::sim::RateSegment{localRate, 0}};
    spec.remote.enabled = true;
    spec.remote.startOffsetMs = 7.3;
    spec.remote.recorder.station = "SUBSTATION_B";
    spec.remote.recorder.segments = {velkorn::sim::RateSegment{remoteRate, 0}};
    return spec;
}

struct Call {
    int32_t status = -99;
    VelkornFaultSummary result{};
};

Call Locate(const std::string& localCfg, const std::string& remoteCfg) {
    Call c;
    std::memset(&c.result, 0xAB, sizeof c.result);
    c.status = DoubleSideAna(localCfg.c_str(), remoteCfg.c_str(), &c.result);
    return c;
}

bool IsZero(const VelkornFaultSummary& s) {
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    for (size_t i = 0; i < sizeof s; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST(DoubleEndEndToEnd, AnUnreadableLocalRecordingLeavesTheRemoteUntouched) {
    TempDir dir;
    velkorn::sim::WriteRecording(Spec(FaultType::BC, 40.0, 100.0, 0.0, 1000, 1000), dir.path(), "A1", "B7");
    const Call c = Locate(dir.file("NONE.CFG"), dir.file("B7.CFG"));
    EXPECT_EQ(c.status, VELKORN_E_OPEN);
    EXPECT_TRUE(IsZero(c.result));
    EXPECT_FALSE(FileExists(dir.file("B7.rpt")));
    // The other way round the local recording is analysed (and reported) before the failure.
    const Call d = Locate(dir.file("A1.CFG"), dir.file("NONE.CFG"));
    EXPECT_EQ(d.status, VELKORN_E_OPEN);
    EXPECT_TRUE(IsZero(d.result));
    EXPECT_TRUE(FileExists(dir.file("A1.rpt")));
}

TEST(DoubleEndEndToEnd, RecordingsWithoutAFaultGive1006) {
    TempDir dir;
    velkorn::sim::SimSpec spec = Spec(FaultType::AN, 40.0, 100.0, 0.0, 1000, 1000);
    spec.fault.enabled = false;
    velkorn::sim::WriteRecording(spec, dir.path(), "A1", "B7");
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

}  // namespace

#endif  // VELKORN_HAVE_SIM
