// The location methods on recordings read from disk: the synthesiser writes .CFG, .dat and
// .inf, the readers load them into a context, and the fault segment of the main line is
// prepared from what they loaded (its channels, its CT and VT ratings with their unit texts,
// its line settings), as the line analysis prepares it.
#include <gtest/gtest.h>
#include <strings.h>

#include <cmath>
#include <complex>
#include <string>

#include "interface/fault_analyzer.h"
#include "lineanalysis/location_combination.h"
#include "sim/recording.h"
#include "support/temp_dir.h"

namespace {

namespace sim = velkorn::sim;

double Multiplier(const char* unit, const char* mega, const char* kilo) {
    if (strcasecmp(unit, mega) == 0) return 1e6;
    if (strcasecmp(unit, kilo) == 0) return 1e3;
    return 1.0;
}

struct RecordedFault {
    TempDir dir;
    CFaultAnalyzer a;
    sim::RecordingTruth truth;

    // Reads the recording and prepares the segment holding the inception; false when a stage
    // fails.
    bool Load(const sim::SimSpec& setup) {
        truth = sim::WriteRecording(setup, dir.path(), "REC");
        AnalysisOptions options;
        const std::string cfg = dir.file("REC.CFG");
        options.cfgPath = cfg.c_str();
        a.StoreOptions(options);
        a.MakeCompanionPaths();
        if (a.ReadConfiguration() != 0 || a.ReadData() != 0 || a.ReadInfConfiguration() != 0) return false;
        a.NormaliseChannelUnits();
        if (a.OpenReport(0) != 0 || a.UnitCount < 1) return false;

        const MonitoredUnit& unit = a.Units[0];
        const VoltageGroup* bus = nullptr;
        for (int32_t g = 0; g < a.VoltageGroupCount; ++g)
            if (a.VoltageGroups[g].id == unit.voltageGroupId) bus = &a.VoltageGroups[g];
        if (!bus) return false;
        const int32_t segment = truth.local.inception.segment;
        if (segment < 0 || segment >= a.SegmentCount) return false;

        const int channels[6] = {bus->voltageChannels[0], bus->voltageChannels[1], bus->voltageChannels[2],
                                 unit.currentChannels[0], unit.currentChannels[1], unit.currentChannels[2]};
        const int slots[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
        for (int k = 0; k < 6; ++k) a.CopySegmentSamples(a.SignalSamples[slots[k]], channels[k] - 1, segment);
        const int32_t count = a.Segments[segment].Count;
        for (int32_t j = 0; j < count; ++j) {
            auto& x = a.SignalSamples;
            x[kU0sum][j] = x[kUa][j] + x[kUb][j] + x[kUc][j];
            x[kI0sum][j] = x[kIa][j] + x[kIb][j] + x[kIc][j];
        }
        for (int s = 0; s < kSignalSlots; ++s)
            a.PhasorFilter(a.SignalSamples[s], a.PhasorRe[s], a.PhasorIm[s], segment);

        a.VtRatio = static_cast<float>(Multiplier(bus->primaryUnit, "MV", "KV") * bus->primary /
                                       (Multiplier(bus->secondaryUnit, "MV", "KV") * bus->secondary));
        a.CtRatio = static_cast<float>(Multiplier(unit.ctPrimaryUnit, "MA", "KA") * unit.ctPrimary /
                                       (Multiplier(unit.ctSecondaryUnit, "MA", "KA") * unit.ctSecondary));
        a.ImpedanceRatio = a.VtRatio / a.CtRatio;
        a.LineR1 = unit.r1;
        a.LineX1 = unit.x1;
        a.SecR1 = unit.r1 / a.ImpedanceRatio;
        a.SecX1 = unit.x1 / a.ImpedanceRatio;
        a.SecR0 = unit.r0 / a.ImpedanceRatio;
        a.SecX0 = unit.x0 / a.ImpedanceRatio;
        const std::complex<double> z1(a.SecR1, a.SecX1), z0(a.SecR0, a.SecX0);
        const std::complex<double> k0 = (z0 - z1) / (3.0 * z1);
        a.K0Re = static_cast<float>(k0.real());
        a.K0Im = static_cast<float>(k0.imag());
        a.LineLengthKm = unit.lengthKm;

        a.DisturbanceStart = truth.local.inception.position - 1;
        a.FaultEnd = truth.local.clear.segment == segment ? truth.local.clear.position : count - 1;
        a.FaultType = truth.phaseCode;
        return true;
    }

    float Locate(int32_t flags) {
        a.FlagBit1 = flags & 0x1;
        a.FlagBit10 = flags & 0x10;
        velkorn::location::LocateWithChosenMethods(a, truth.local.inception.segment, a.Units[0]);
        return a.FaultDistance;
    }
};

sim::SimSpec Fault(sim::FaultType type, double lengthKm, double km) {
    sim::SimSpec s;
    s.system.line.lengthKm = lengthKm;
    s.fault.type = type;
    s.fault.distanceKm = km;
    return s;
}

TEST(LocationRecordedTest, FaultsReadFromTheirFilesAreLocated) {
    struct Case {
        const char* name;
        sim::SimSpec setup;
        int32_t flags;
    };
    sim::SimSpec ascii91 = Fault(sim::FaultType::BC, 100, 64);
    ascii91.recorder.revision = 1991;
    ascii91.recorder.format = sim::DataFormat::Ascii;
    sim::SimSpec twoRates = Fault(sim::FaultType::ABN, 300, 210);
    twoRates.recorder.segments = {sim::RateSegment{5000.0, 400}, sim::RateSegment{1200.0, 0}};
    sim::SimSpec primary = Fault(sim::FaultType::CN, 20, 3);
    primary.recorder.primaryValues = true;
    const Case cases[] = {
        {"AN, 1999 BINARY, default method", Fault(sim::FaultType::AN, 100, 30), 0x10},
        {"BC, 1991 ASCII, resistance-eliminating method", ascii91, 0x1},
        {"ABN in the second of two sampling rates, both methods", twoRates, 0x11},
        {"CN recorded in primary values, both methods", primary, 0x11},
        {"ABC, both methods", Fault(sim::FaultType::ABC, 100, 90), 0x11},
    };
    for (const Case& c : cases) {
        RecordedFault f;
        ASSERT_TRUE(f.Load(c.setup)) << c.name;
        const float d = f.Locate(c.flags);
        EXPECT_NEAR(d, f.truth.distanceKm, 0.005 * f.truth.lineLengthKm) << c.name;
        // The report's secondary reactance of the fault: SecX1 times the distance.
        EXPECT_NEAR(f.a.SecX1 * d, f.truth.secondaryReactance, 0.01 * std::fabs(f.truth.secondaryReactance))
            << c.name;
    }
}

}  // namespace
