// The location methods on recordings read from disk: the synthesiser writes .CFG, .dat and
// .inf, the readers load them into a context, and the fault segment of the main line is
// prepared from what they loaded (its channels, its CT and VT ratings with their unit texts,
// its line settings), as the line analysis prepares it.
#include <gtest/gtest.h>
#include <strings.h>

#include <cmath>
#include <complex>
#include <string>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_combination.h"
#include "lineanalysis/segment_signals.h"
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
        if (a.OpenReport(0) != 0 || a.config.UnitCount < 1) return false;

        const MonitoredUnit& unit = a.config.Units[0];
        const VoltageGroup* bus = nullptr;
        for (int32_t g = 0; g < a.config.VoltageGroupCount; ++g)
            if (a.config.VoltageGroups[g].id == unit.voltageGroupId) bus = &a.config.VoltageGroups[g];
        if (!bus) return false;
        const int32_t segment = truth.local.inception.segment;
        if (segment < 0 || segment >= a.recording.SegmentCount) return false;

        const int channels[6] = {bus->voltageChannels[0], bus->voltageChannels[1], bus->voltageChannels[2],
                                 unit.currentChannels[0], unit.currentChannels[1], unit.currentChannels[2]};
        const int slots[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
        for (int k = 0; k < 6; ++k)
            a.CopySegmentSamples(a.work.SignalSamples[slots[k]], channels[k] - 1, segment);
        const int32_t count = a.recording.Segments[segment].Count;
        for (int32_t j = 0; j < count; ++j) {
            auto& x = a.work.SignalSamples;
            x[kU0sum][j] = x[kUa][j] + x[kUb][j] + x[kUc][j];
            x[kI0sum][j] = x[kIa][j] + x[kIb][j] + x[kIc][j];
        }
        velkorn::lineanalysis::BeginSegment(a.work, a.recording.Segments[segment]);
        for (int s = 0; s < kSignalSlots; ++s)
            a.PhasorFilter(a.work.SignalSamples[s], a.work.PhasorRe[s], a.work.PhasorIm[s], segment);

        a.line.VtRatio = static_cast<float>(Multiplier(bus->primaryUnit, "MV", "KV") * bus->primary /
                                            (Multiplier(bus->secondaryUnit, "MV", "KV") * bus->secondary));
        a.line.CtRatio =
            static_cast<float>(Multiplier(unit.ctPrimaryUnit, "MA", "KA") * unit.ctPrimary /
                               (Multiplier(unit.ctSecondaryUnit, "MA", "KA") * unit.ctSecondary));
        a.line.ImpedanceRatio = a.line.VtRatio / a.line.CtRatio;
        a.line.LineR1 = unit.r1;
        a.line.LineX1 = unit.x1;
        a.line.SecR1 = unit.r1 / a.line.ImpedanceRatio;
        a.line.SecX1 = unit.x1 / a.line.ImpedanceRatio;
        a.line.SecR0 = unit.r0 / a.line.ImpedanceRatio;
        a.line.SecX0 = unit.x0 / a.line.ImpedanceRatio;
        const std::complex<double> z1(a.line.SecR1, a.line.SecX1), z0(a.line.SecR0, a.line.SecX0);
        const std::complex<double> k0 = (z0 - z1) / (3.0 * z1);
        a.line.K0Re = static_cast<float>(k0.real());
        a.line.K0Im = static_cast<float>(k0.imag());
        a.line.LineLengthKm = unit.lengthKm;

        a.findings.DisturbanceStart = truth.local.inception.position - 1;
        a.findings.FaultEnd = truth.local.clear.segment == segment ? truth.local.clear.position : count - 1;
        a.findings.FaultType = truth.phaseCode;
        return true;
    }

    float Locate(int32_t flags) {
        a.options.FlagBit1 = flags & 0x1;
        a.options.FlagBit10 = flags & 0x10;
        a.LocateWithChosenMethods(truth.local.inception.segment, a.config.Units[0]);
        return a.findings.FaultDistance;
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
        EXPECT_NEAR(f.a.line.SecX1 * d, f.truth.secondaryReactance,
                    0.01 * std::fabs(f.truth.secondaryReactance))
            << c.name;
    }
}

}  // namespace
