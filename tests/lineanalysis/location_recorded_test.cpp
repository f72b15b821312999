// The location methods on recordings read from disk: the synthesiser writes .CFG, .dat and
// .inf, the readers load them into a context, and the fault segment of the main line is
// prepared from what they loaded as the line analysis prepares it: the unit's channels bound, the
// segment's signals filled, the line model derived from its CT and VT ratings with their unit
// texts and its line settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/call_options.h"
#include "analysis/companion_paths.h"
#include "analysis/fault_analyzer.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/unit_normalisation.h"
#include "config/inf_reader.h"
#include "config/unit_lookup.h"
#include "driver/report_opening.h"
#include "lineanalysis/channel_binding.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/location_combination.h"
#include "lineanalysis/segment_signals.h"
#include "sim/recording.h"
#include "support/temp_dir.h"

namespace {

namespace sim = velkorn::sim;

struct RecordedFault {
    TempDir dir;
    CFaultAnalyzer a;
    sim::RecordingTruth truth;

    // Reads the recording and prepares the segment holding the inception; false when a stage
    // fails.
    bool Load(const sim::SimSetup& setup) {
        truth = sim::WriteRecording(setup, dir.path(), "REC");
        AnalysisOptions options;
        const std::string cfg = dir.file("REC.CFG");
        options.cfgPath = cfg.c_str();
        velkorn::analysis::StoreOptions(options, a.options, a.paths);
        velkorn::analysis::MakeCompanionPaths(a.paths);
        if (velkorn::comtrade::ReadConfiguration(a.paths.CfgPath, a.recording) != 0 ||
            velkorn::comtrade::ReadData(a.paths.DatPath, a.options.SampleOverride, a.recording) != 0 ||
            velkorn::config::ReadInfConfiguration(a.paths.InfPath, a.recording, a.config) != 0)
            return false;
        velkorn::comtrade::NormaliseChannelUnits(a.config.UnitsPrescaled, a.recording);
        if (velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results) != 0 ||
            a.config.UnitCount < 1)
            return false;

        const MonitoredUnit& unit = a.config.Units[0];
        const VoltageGroup* bus = velkorn::config::FindVoltageGroup(a.config, unit);
        if (!bus) return false;
        const int32_t segment = truth.local.inception.segment;
        if (segment < 0 || segment >= a.recording.SegmentCount) return false;
        // The unit's channels and the segment's signals, as the line analysis binds and fills them.
        if (!velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels)) return false;
        velkorn::lineanalysis::FillSegmentSignals(a.recording, segment, a.work);
        const int32_t count = a.recording.Segments[segment].Count;

        // The line model as the line analysis derives it, its length as the location sets it.
        a.line = velkorn::lineanalysis::DeriveLineModel(unit, bus, velkorn::signal::kNominalFrequency);
        a.line.LineLengthKm = unit.lengthKm;

        a.findings.DisturbanceStart = truth.local.inception.position - 1;
        a.findings.FaultEnd = truth.local.clear.segment == segment ? truth.local.clear.position : count - 1;
        a.findings.FaultType = truth.phaseCode;
        return true;
    }

    float Locate(int32_t flags) {
        a.options.FlagBit1 = flags & 0x1;
        a.options.FlagBit10 = flags & 0x10;
        velkorn::lineanalysis::LocateWithChosenMethods(a.recording, truth.local.inception.segment,
                                                       a.config.Units[0], a.line, a.work, a.options,
                                                       a.findings);
        return a.findings.FaultDistance;
    }
};

sim::SimSetup Fault(sim::FaultType type, double lengthKm, double km) {
    sim::SimSetup s;
    s.system.line.lengthKm = lengthKm;
    s.fault.type = type;
    s.fault.distanceKm = km;
    return s;
}

TEST(LocationRecordedTest, FaultsReadFromTheirFilesAreLocated) {
    struct Case {
        const char* name;
        sim::SimSetup setup;
        int32_t flags;
    };
    sim::SimSetup ascii91 = Fault(sim::FaultType::BC, 100, 64);
    ascii91.recorder.revision = 1991;
    ascii91.recorder.format = sim::DataFormat::Ascii;
    sim::SimSetup twoRates = Fault(sim::FaultType::ABN, 300, 210);
    twoRates.recorder.segments = {sim::RateSegment{5000.0, 400}, sim::RateSegment{1200.0, 0}};
    sim::SimSetup primary = Fault(sim::FaultType::CN, 20, 3);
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
