// Stations of several buses: every bus has its own voltage channels and ratings, its own lines,
// and the recorder files describe each unit with its bus's voltages. A fault on one line of one
// bus leaves the other buses at their load flow, and the library finds that line among all the
// units of the station, with its type and distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

#include "accuracy/accuracy_suite.h"
#include "sim/fleet.h"
#include "sim/recording.h"
#include "sim/settings.h"
#include "support/temp_dir.h"
#include "tools/sim_reading.h"

namespace vs = velkorn::sim;
using simtest::Fields;
using simtest::SplitLines;

namespace {

// The shape of the recording as stations of a fleet write it, shortened to 2 s where a case
// does not need the whole 10 s.
vs::FleetShape Short() {
    vs::FleetShape s;
    s.samples = 8000;
    return s;
}

// Fundamental-frequency phasor (peak) of the samples values[from, from + n) taken n per cycle.
std::complex<double> Phasor(const vs::AnalogChannel& ch, int from, int n) {
    std::complex<double> sum;
    for (int k = 0; k < n; ++k) {
        const double v = ch.raw[static_cast<size_t>(from + k)] * ch.a + ch.b;
        sum += v * std::polar(1.0, -2.0 * M_PI * k / n);
    }
    return sum * (2.0 / n);
}

}  // namespace

// The recording of the default shape: 21 line units on 3 buses, 96 analog channels (3U, 3U0 per
// bus; 3I, 3I0 per unit) and 64 status channels (8 contacts of 8 units), 40,000 samples at 4 kHz,
// 8.32 MB as BINARY; unique unit names; every third bus at 110 kV with its own ratings.
TEST(SimBuses, FleetRecordingShape) {
    const vs::Recording rec = vs::Synthesise(vs::FleetSetup(vs::FleetShape{}));
    const vs::RecorderData& r = rec.local;
    EXPECT_EQ(r.analog.size(), 96u);
    EXPECT_EQ(r.status.size(), 64u);
    ASSERT_EQ(r.units.size(), 21u);
    ASSERT_EQ(r.groups.size(), 3u);
    EXPECT_EQ(r.SampleCount(), 40000);
    ASSERT_EQ(r.segments.size(), 1u);
    EXPECT_EQ(r.segments[0].rateHz, 4000.0);
    EXPECT_EQ(vs::FormatDat(r).size(), 8320000u);

    std::set<std::string> names;
    for (size_t u = 0; u < r.units.size(); ++u) {
        const vs::UnitDescription& ud = r.units[u];
        names.insert(ud.name);
        EXPECT_EQ(ud.group, static_cast<int>(u / 7)) << ud.name;
        // A unit's channels follow its bus's voltages.
        EXPECT_GT(ud.currentChannels[0], r.groups[static_cast<size_t>(ud.group)].residualChannel) << ud.name;
    }
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(r.units[7].name, "L201");
    for (size_t g = 0; g < 3; ++g) {
        const vs::VoltageGroupData& grp = r.groups[g];
        EXPECT_EQ(grp.primary, g == 2 ? 110000.0 : 220000.0);
        EXPECT_EQ(grp.name, g == 0 ? "BUS" : "BUS" + std::to_string(g + 1));
        for (int p = 0; p < 3; ++p) {
            const vs::AnalogChannel& ch = r.analog[static_cast<size_t>(grp.channels[p] - 1)];
            EXPECT_TRUE(ch.voltage);
            EXPECT_EQ(ch.circuit, grp.name);
            EXPECT_EQ(ch.primary, grp.primary);
        }
    }
    EXPECT_EQ(rec.truth.faultedUnit, 7);
    EXPECT_EQ(rec.truth.faultedUnitName, "L201");
    EXPECT_EQ(rec.truth.lineLengthKm, 100.0);
}

// Bus sections run apart: during the fault the faulted bus's phase-A voltage sags while the
// other buses keep their pre-fault voltages and the contacts of their lines never move.
TEST(SimBuses, FaultLeavesTheOtherBusesAtTheirLoadFlow) {
    vs::FleetShape shape = Short();
    shape.faultedBus = 1;
    shape.distanceKm = 10.0;
    const vs::Recording rec = vs::Synthesise(vs::FleetSetup(shape));
    const vs::RecorderData& r = rec.local;
    const int n = 80;  // samples per cycle at 4 kHz
    const int before = rec.truth.local.inception.sample - 2 * n;
    const int during = rec.truth.local.inception.sample + n;  // a cycle after inception
    ASSERT_LT(during + n, rec.truth.local.clear.sample);
    for (size_t g = 0; g < r.groups.size(); ++g) {
        const vs::AnalogChannel& ua = r.analog[static_cast<size_t>(r.groups[g].channels[0] - 1)];
        const double ratio = std::abs(Phasor(ua, during, n)) / std::abs(Phasor(ua, before, n));
        if (g == 1) {
            EXPECT_LT(ratio, 0.6) << "faulted bus";
        } else {
            EXPECT_NEAR(ratio, 1.0, 1e-3) << "bus " << g + 1;
        }
    }
    for (const vs::StatusChannelData& s : r.status) {
        const int group = r.units[static_cast<size_t>(s.unitNumber - 1)].group;
        const bool moved = std::find(s.state.begin(), s.state.end(), 1) != s.state.end();
        if (group != 1) {
            EXPECT_FALSE(moved) << s.name;
        }
    }
}

// The .inf gives each line its own bus's voltage channels; the .ext has one voltage group line per
// bus and names each unit's group.
TEST(SimBuses, RecorderFilesDescribeEveryBus) {
    vs::FleetShape shape = Short();
    shape.samples = 400;
    const vs::Recording rec = vs::Synthesise(vs::FleetSetup(shape));
    const vs::RecorderData& r = rec.local;

    const auto inf = SplitLines(vs::FormatInf(r, 2));
    int lines = 0;
    for (const std::string& l : inf) {
        if (l.rfind("TV_CHNS=", 0) != 0) continue;
        const vs::VoltageGroupData& g =
            r.groups[static_cast<size_t>(r.units[static_cast<size_t>(lines)].group)];
        EXPECT_EQ(l, "TV_CHNS=" + std::to_string(g.channels[0]) + "," + std::to_string(g.channels[1]) + "," +
                         std::to_string(g.channels[2]) + "," + std::to_string(g.residualChannel));
        ++lines;
    }
    EXPECT_EQ(lines, 21);

    const auto ext = SplitLines(vs::FormatExt(r));
    EXPECT_EQ(ext[4], "3,21,0");
    EXPECT_EQ(ext[5], "1,BUS,1,2,3,4,220000,V,100,V");
    EXPECT_EQ(ext[6], "2,BUS2,33,34,35,36,220000,V,100,V");
    EXPECT_EQ(ext[7], "3,BUS3,65,66,67,68,110000,V,100,V");
    for (size_t u = 0; u < 21; ++u) {
        const auto f = Fields(ext[8 + u]);
        ASSERT_GE(f.size(), 11u);
        EXPECT_EQ(f[1], r.units[u].name);
        EXPECT_EQ(f[10], std::to_string(u / 7 + 1)) << r.units[u].name;
    }
}

// Further buses from the settings: "buses" copies the first bus with its lines renamed, and
// bus<k>.* keys change one bus. The settings below are the README's fleet recording.
TEST(SimBuses, BusSettings) {
    vs::SimSetup s;
    vs::ApplySettingsText(
        &s,
        "feeders = 6\nfeeder1.status = yes\nfeeder2.status = yes\nbuses = 3\n"
        "bus3.feeder2.status = no\nbus3.name = BUS_110\nbus3.kv = 110\nbus3.vt = 110000/100\n"
        "bus3.line.length = 60\nfault.bus = 3\nfault.km = 20\nrates = 4000:40000\n");
    ASSERT_EQ(s.buses.size(), 2u);
    EXPECT_EQ(s.buses[0].system.line.name, "B2_L1");
    EXPECT_EQ(s.buses[0].system.feeders[5].line.name, "B2_L7");
    EXPECT_EQ(s.buses[1].name, "BUS_110");
    EXPECT_EQ(s.buses[1].vtPrimary, 110000.0);
    EXPECT_EQ(s.buses[1].system.nominalKv, 110.0);
    EXPECT_EQ(s.buses[1].system.line.lengthKm, 60.0);
    EXPECT_EQ(s.system.line.lengthKm, 100.0);
    EXPECT_EQ(s.fault.bus, 2);
    const vs::Recording rec = vs::Synthesise(s);
    EXPECT_EQ(rec.local.analog.size(), 96u);
    EXPECT_EQ(rec.local.status.size(), 64u);
    EXPECT_EQ(rec.truth.faultedUnitName, "B3_L1");
    EXPECT_EQ(rec.truth.vtRatio, 1100.0);

    // "fleet" is the station of FleetSetup.
    vs::SimSetup station;
    vs::ApplySettingsText(&station, "format = ascii\nfleet = 21\nrates = 4000:400\n");
    vs::FleetShape shape = Short();
    shape.samples = 400;
    shape.format = vs::DataFormat::Ascii;
    const vs::Recording a = vs::Synthesise(station), b = vs::Synthesise(vs::FleetSetup(shape));
    EXPECT_EQ(vs::FormatCfg(a.local), vs::FormatCfg(b.local));
    EXPECT_EQ(vs::FormatDat(a.local), vs::FormatDat(b.local));
    EXPECT_EQ(vs::FormatInf(a.local, 2), vs::FormatInf(b.local, 2));
    EXPECT_EQ(a.truth.faultedUnitName, "L201");

    vs::SimSetup more;
    vs::ApplySetting(&more, "buses", "2");
    vs::ApplySetting(&more, "bus2.feeders", "3");
    EXPECT_EQ(more.buses[0].system.feeders[2].line.name, "B2_L4");
    for (const char* bad : {"bus3.kv", "bus1.kv", "bus2.fault", "bus2"})
        EXPECT_THROW(vs::ApplySetting(&more, bad, "1"), std::invalid_argument) << bad;
    EXPECT_THROW(vs::ApplySetting(&more, "buses", "0"), std::invalid_argument);
    more.fault.bus = 2;
    EXPECT_THROW(vs::Synthesise(more), std::invalid_argument);  // no third bus
    more.fault.bus = 1;
    more.remote.enabled = true;
    EXPECT_THROW(vs::Synthesise(more), std::invalid_argument);  // the far end watches the first bus
}

// The whole analysis through the export finds the faulted line among the 21 units of the three
// buses, with its fault type and distance, from BINARY and ASCII data files described by a .inf
// or only by a .ext; the first two cases are the whole 10 s recording.
TEST(SimBuses, AnalysisFindsTheFaultedLineAmongAllBuses) {
    struct Case {
        const char* label;
        vs::DataFormat format;
        bool extOnly;
        int samples;
        int bus, feeder;
        vs::FaultType type;
        double km;
    };
    const Case cases[] = {
        {"BINARY .inf, bus 2 main line", vs::DataFormat::Binary, false, 40000, 1, -1, vs::FaultType::AN, 42},
        {"ASCII .inf, bus 2 main line", vs::DataFormat::Ascii, false, 40000, 1, -1, vs::FaultType::BCN, 42},
        {"BINARY .ext, 110 kV bus 3 main line", vs::DataFormat::Binary, true, 8000, 2, -1, vs::FaultType::CA,
         20},
        {"ASCII .ext, bus 1 main line", vs::DataFormat::Ascii, true, 8000, 0, -1, vs::FaultType::ABC, 75},
        {"BINARY .inf, bus 3 feeder 2", vs::DataFormat::Binary, false, 8000, 2, 1, vs::FaultType::ABN, 10},
        {"ASCII .inf, bus 2 feeder 5", vs::DataFormat::Ascii, false, 8000, 1, 4, vs::FaultType::BN, 25},
    };
    TempDir dir;
    for (const Case& c : cases) {
        vs::FleetShape shape;
        shape.format = c.format;
        shape.samples = c.samples;
        shape.faultedBus = c.bus;
        shape.faultedFeeder = c.feeder;
        shape.type = c.type;
        shape.distanceKm = c.km;
        velkorn::accuracy::AccuracyCase ac;
        ac.setup = vs::FleetSetup(shape);
        if (c.extOnly) {
            ac.setup.recorder.infVersion = 0;
            ac.setup.recorder.writeExt = true;
        }
        const velkorn::accuracy::AccuracyResult r = velkorn::accuracy::RunCase(ac, dir.path());
        ASSERT_EQ(r.status, 0) << c.label;
        EXPECT_EQ(r.foundUnit, r.expectedUnit) << c.label;
        EXPECT_EQ(r.foundType, r.expectedType) << c.label;
        EXPECT_LE(std::fabs(r.errorPercentOfLine()), 1.0) << c.label << ": " << r.foundKm << " km";
        EXPECT_GE(r.startErrorMs, -1.0) << c.label;
        EXPECT_LE(r.startErrorMs, 10.0) << c.label;
    }
}
