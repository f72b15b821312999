// Velkorn_ReadPhasor: the phasor filter's phasor of one cycle of a channel, its angle referred
// to 0 ms of the time axis. On a synthesised fault the phasors before and in the fault, turned
// to the pre-fault Ua, are the network solution's; cycles at any distance apart and at another
// sampling rate agree on a steady wave; a phase the unit does not record is no channel of it;
// bad arguments get a status.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;
using Cx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

struct Opened {
    VelkornRecording* h = nullptr;
    std::vector<double> times;
    ~Opened() { Velkorn_CloseRecording(h); }
    // The first sample at or after ms.
    int32_t SampleAt(double ms) const {
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] >= ms) return static_cast<int32_t>(i);
        return -1;
    }
    Cx Phasor(int32_t channel, double ms, int32_t which = VELKORN_VALUES_PRIMARY) const {
        double rms = -1, angle = 0;
        EXPECT_EQ(Velkorn_ReadPhasor(h, channel, which, SampleAt(ms), &rms, &angle), VELKORN_OK) << channel;
        return std::polar(rms, angle * kPi / 180);
    }
};

void Open(const std::string& cfg, Opened& o) {
    ASSERT_EQ(Velkorn_OpenRecording(cfg.c_str(), &o.h), VELKORN_OK);
    VelkornRecordingInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    ASSERT_EQ(Velkorn_GetRecordingInfo(o.h, &info), VELKORN_OK);
    o.times.resize(static_cast<size_t>(info.SampleCount));
    ASSERT_EQ(Velkorn_ReadTimes(o.h, VELKORN_FLOAT64, o.times.data(), info.SampleCount), VELKORN_OK);
}

double DegreesBetween(Cx a, Cx b) { return std::remainder(std::arg(a / b) * 180 / kPi, 360.0); }

}  // namespace

TEST(PhasorExportTest, PhasorsTurnedToThePreFaultUaAreTheNetworkSolutions) {
    struct Case {
        const char* name;
        vs::FaultType type;
        double km, rf;
    };
    const Case cases[] = {{"AN 30 km", vs::FaultType::AN, 30, 0},
                          {"BC 70 km through 5 ohm", vs::FaultType::BC, 70, 5},
                          {"ABC 55 km", vs::FaultType::ABC, 55, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vs::SimSetup s;
        s.fault.type = c.type;
        s.fault.distanceKm = c.km;
        s.fault.resistanceOhm = c.rf;
        s.recorder.primaryValues = false;
        TempDir dir;
        const vs::RecordingTruth truth = vs::WriteRecording(s, dir.path(), "REC");
        Opened o;
        Open(dir.file("REC.CFG"), o);
        const double inception = truth.times.inception * 1000;  // ms after the first sample
        // Channels 0..2 are UA, UB, UC, then 3U0; the main line's IA, IB, IC follow at 4..6.
        const double before = inception - 45, during = inception + 25;
        const Cx ua = o.Phasor(0, before);
        for (int p = 0; p < 3; ++p) {
            const Cx pairs[][2] = {{o.Phasor(p, before), truth.prefaultVoltage[p]},
                                   {o.Phasor(4 + p, before), truth.prefaultCurrent[p]},
                                   {o.Phasor(p, during), truth.faultVoltage[p]},
                                   {o.Phasor(4 + p, during), truth.faultCurrent[p]}};
            for (const auto& pair : pairs) {
                const Cx measured = pair[0] / (ua / std::abs(ua));
                const Cx expected = pair[1] / (truth.prefaultVoltage[0] / std::abs(truth.prefaultVoltage[0]));
                if (std::abs(expected) < 1e-3 * std::abs(truth.prefaultVoltage[0])) continue;
                EXPECT_NEAR(std::abs(measured) / std::abs(expected), 1.0, 0.02) << "phase " << p;
                EXPECT_NEAR(DegreesBetween(measured, expected), 0.0, 1.0) << "phase " << p;
            }
        }
    }
}

TEST(PhasorExportTest, CyclesApartAndAtAnotherRateAgreeOnASteadyWave) {
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.timing.prefaultMs = 300;
    s.recorder.segments = {vs::RateSegment{4000.0, 400}, vs::RateSegment{1000.0, 150},
                           vs::RateSegment{4000.0, 0}};
    TempDir dir;
    vs::WriteRecording(s, dir.path(), "REC");
    Opened o;
    Open(dir.file("REC.CFG"), o);
    // 10 ms, 37.3 ms and (at 1000 Hz) 130 ms and 215.5 ms: all before the fault at 300 ms.
    const Cx reference = o.Phasor(1, 10);
    for (const double ms : {37.3, 130.0, 215.5}) {
        const Cx p = o.Phasor(1, ms);
        EXPECT_NEAR(std::abs(p) / std::abs(reference), 1.0, 0.01) << ms;
        EXPECT_NEAR(DegreesBetween(p, reference), 0.0, 0.5) << ms;
    }
}

TEST(PhasorExportTest, BadArgumentsAndCyclesThatDoNotFitGetAStatus) {
    vs::SimSetup s;
    s.recorder.segments = {vs::RateSegment{4000.0, 400}, vs::RateSegment{200.0, 20},
                           vs::RateSegment{4000.0, 0}};
    TempDir dir;
    vs::WriteRecording(s, dir.path(), "REC");
    Opened o;
    Open(dir.file("REC.CFG"), o);
    VelkornRecordingInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    ASSERT_EQ(Velkorn_GetRecordingInfo(o.h, &info), VELKORN_OK);
    double rms = -1, angle = -1;
    const struct {
        const char* what;
        int32_t channel, which, sample;
    } bad[] = {{"a status channel", info.AnalogCount, VELKORN_VALUES_PRIMARY, 10},
               {"a channel past the table", info.ChannelCount, VELKORN_VALUES_PRIMARY, 10},
               {"a negative channel", -1, VELKORN_VALUES_PRIMARY, 10},
               {"an unknown kind of values", 0, 7, 10},
               {"a negative sample", 0, VELKORN_VALUES_PRIMARY, -1},
               {"a sample past the end", 0, VELKORN_VALUES_PRIMARY, info.SampleCount},
               {"the last sample", 0, VELKORN_VALUES_PRIMARY, info.SampleCount - 1},
               {"a cycle across the segment's end", 0, VELKORN_VALUES_PRIMARY, 390},
               {"a segment of four samples per cycle", 0, VELKORN_VALUES_PRIMARY, 405}};
    for (const auto& b : bad) {
        EXPECT_EQ(Velkorn_ReadPhasor(o.h, b.channel, b.which, b.sample, &rms, &angle), VELKORN_E_ARGUMENT)
            << b.what;
    }
    EXPECT_EQ(Velkorn_ReadPhasor(o.h, 0, VELKORN_VALUES_PRIMARY, 10, nullptr, &angle), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_ReadPhasor(o.h, 0, VELKORN_VALUES_PRIMARY, 10, &rms, nullptr), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_ReadPhasor(nullptr, 0, VELKORN_VALUES_PRIMARY, 10, &rms, &angle), VELKORN_E_ARGUMENT);
    EXPECT_EQ(rms, -1);
    EXPECT_EQ(Velkorn_ReadPhasor(o.h, 0, VELKORN_VALUES_PRIMARY, 389 - 80, &rms, &angle), VELKORN_OK);
    EXPECT_GT(rms, 0);
}

// A unit of the .ext file without phase C: the placeholder it holds for that phase is no
// channel of the unit, so the bus voltage on that channel keeps its own ratio.
TEST(PhasorExportTest, APhaseTheUnitDoesNotRecordIsNoChannelOfIt) {
    Opened o;
    Open(std::string(VELKORN_SOURCE_DIR) + "/samples/reclose_permanent_ext/RECLOSE.CFG", o);
    VelkornUnitInfo unit;
    std::memset(&unit, 0, sizeof unit);
    unit.StructSize = sizeof unit;
    ASSERT_EQ(Velkorn_GetUnitInfo(o.h, 1, &unit), VELKORN_OK);
    const int32_t ic = unit.CurrentChannels[2];
    EXPECT_EQ(ic, 0);
    VelkornChannelInfo ua;
    std::memset(&ua, 0, sizeof ua);
    ua.StructSize = sizeof ua;
    ASSERT_EQ(Velkorn_GetChannelInfo(o.h, 0, &ua), VELKORN_OK);
    const int32_t role = ua.UnitRole;
    const double ratio = ua.Ratio;
    EXPECT_EQ(role, VELKORN_ROLE_VOLTAGE);
    EXPECT_NEAR(ratio, 2200.0, 1e-9);
}
