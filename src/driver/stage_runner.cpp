#include "driver/stage_runner.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "analysis/analysis_parts.h"
#include "analysis/companion_paths.h"
#include "brief/brief_report.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/line_cycle.h"
#include "comtrade/unit_normalisation.h"
#include "config/dmf_reader.h"
#include "config/ext_reader.h"
#include "config/inf_reader.h"
#include "driver/analysis_driver.h"
#include "driver/report_opening.h"
#include "driver/status_changes.h"

namespace {

constexpr uint32_t kProgressDone = 100;

// The call's findings as data: the event log, and every switch change with its time and segment.
void HandBackFindings(const Recording& recording, AnalysisResults& results, CallFindings& out) {
    out.Analysed = true;
    out.Log = std::move(results.Events);
    const std::vector<std::vector<int32_t>> changes = velkorn::driver::FindStatusChanges(recording);
    for (size_t s = 0; s < changes.size(); ++s) {
        const int32_t channel = recording.AnalogCount + static_cast<int32_t>(s);
        for (const int32_t k : changes[s]) {
            FoundSwitchChange c;
            c.Channel = channel;
            c.Sample = k;
            c.State = velkorn::driver::SwitchStateAt(recording, channel, k);
            if (recording.SampleTimes && k < recording.SampleCount)
                c.TimeMs = recording.SampleTimes[k] * 0.001;
            for (int32_t j = 0; recording.Segments && j < recording.SegmentCount; ++j)
                if (k >= recording.Segments[j].First && k <= recording.Segments[j].Last) c.Segment = j;
            out.SwitchChanges.push_back(c);
        }
    }
}

}  // namespace

int32_t RunStages(CFaultAnalyzer& a, const AnalysisOptions& options, void* summary,
                  const PipelineVariant& variant) {
    using velkorn::analysis::SendProgress;
    const auto failWith = [&](int32_t status) {
        if (variant.progressOnFailure) SendProgress(a.options, kProgressDone, kProgressDone);
        return status;
    };
    const InputsRead read =
        ReadInputs(a.paths, a.options.SampleOverride, a.recording, a.config,
                   [&](uint32_t stage) { SendProgress(a.options, stage, static_cast<int32_t>(stage)); });
    if (read.status != 0) return failWith(read.status);
    if (variant.findings)
        variant.findings->AnalysedFrequencyHz = velkorn::comtrade::AnalysedLineFrequency(a.recording);
    if (read.configuration != 0) {
        if (variant.configurationRequired) return failWith(read.configuration);
        // Nothing describes the channels: not an error for the caller, but nothing to report.
        if (summary) std::memset(summary, 0, VELKORN_FAULT_SUMMARY_SIZE);
        failWith(0);
        return 0;
    }

    if (int32_t status =
            velkorn::driver::OpenReport(a.recording, a.paths, options.appendReport, a.work, a.results);
        status != 0)
        return failWith(status);
    SendProgress(a.options, 5, 5);

    // From here on the recording and its configuration are only read.
    const AnalysisInput input{a.paths, a.recording, a.config};
    const AnalysisState state{a.options, a.line, a.work, a.findings, a.results};
    if (options.unitNumber == 0) {
        velkorn::driver::AnalyseAllUnits(input, state);
    } else {
        velkorn::driver::AnalyseUnit(input, state, options.unitNumber - 1);
    }

    a.results.ReportFile.reset();
    SendProgress(a.options, kProgressDone, kProgressDone);
    if (variant.findings) HandBackFindings(a.recording, a.results, *variant.findings);

    if (summary) std::memcpy(summary, &a.results.Records.Summary, VELKORN_FAULT_SUMMARY_SIZE);
    if (variant.writeBriefReport) velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    if (variant.briefRecord)
        std::memcpy(variant.briefRecord, &a.results.Records.Brief, VELKORN_BRIEF_RECORD_SIZE);
    if (variant.estimates) *variant.estimates = a.findings.Estimates;
    return 0;
}

InputsRead ReadInputs(CompanionPaths& paths, const VelkornSampleOverride* sampleOverride,
                      Recording& recording, RecorderConfig& config,
                      const std::function<void(uint32_t)>& stageDone) {
    InputsRead read;
    // No step of the analysis reads a channel's raw integers once its Values are formed, so a
    // call does not keep them: half the sample storage to obtain and fill.
    recording.KeepRawSamples = false;

    // A path that is not a .CFG forms no companion names; the data stage then fails.
    velkorn::analysis::MakeCompanionPaths(paths);
    stageDone(1);

    read.status = velkorn::comtrade::ReadConfiguration(paths.CfgPath, recording);
    if (read.status != 0) return read;
    stageDone(2);

    read.status = velkorn::comtrade::ReadData(paths.DatPath, sampleOverride, recording);
    if (read.status != 0) return read;
    stageDone(3);

    read.configuration = ReadRecorderConfiguration(paths, recording, config);
    if (read.configuration != 0) return read;
    stageDone(4);

    velkorn::comtrade::NormaliseChannelUnits(config.UnitsPrescaled, recording);
    return read;
}

// The recorder family's own files first, the .inf (beside the recording, else a combined file's
// information section) before the .ext (the .ext reader writes over what an unusable .inf
// left), then the grid's channel model, which describes the same
// recording in the grid's terms and is read into a configuration of its own. When none can be
// used, the status is the channel model's, or the .ext's when there is no channel model.
int32_t ReadRecorderConfiguration(const CompanionPaths& paths, Recording& recording, RecorderConfig& config) {
    if (velkorn::config::ReadInfConfiguration(paths.InfPath, recording, config) == 0) return 0;
    // A combined file may carry the recorder's .inf as its information section; a .inf beside
    // it comes first, so that a recording can be given a configuration of its own.
    if (!recording.InformationPart.path.empty() &&
        velkorn::config::ReadInfConfiguration(recording.InformationPart, recording, config) == 0)
        return 0;
    const int32_t ext = velkorn::config::ReadExtConfiguration(paths.ExtPath, recording, config);
    if (ext == 0) return 0;
    const int32_t dmf = velkorn::config::ReadDmfConfiguration(paths.DmfPath, recording, config);
    return dmf == VELKORN_E_OPEN ? ext : dmf;
}

int32_t RunSingleEndedPipeline(const AnalysisOptions& options, void* summary,
                               const PipelineVariant& variant) {
    if (variant.briefRecord) std::memset(variant.briefRecord, 0, VELKORN_BRIEF_RECORD_SIZE);
    if (variant.estimates) std::memset(variant.estimates, 0, sizeof *variant.estimates);
    if (variant.clearSummaryAtEntry && summary) std::memset(summary, 0, VELKORN_FAULT_SUMMARY_SIZE);
    try {
        // The context is large (fixed tables of the recorder configuration): it lives on the
        // heap, one per call, and its destructor releases everything on every path.
        auto analyzer = std::make_unique<CFaultAnalyzer>();
        velkorn::analysis::StoreOptions(options, analyzer->options, analyzer->paths);
        return RunStages(*analyzer, options, summary, variant);
    } catch (...) {
        // Memory exhaustion, or anything else raised inside a stage, ends the call; the
        // context is already destroyed by the unwinding and nothing is copied out.
        return VELKORN_E_MEMORY;
    }
}
