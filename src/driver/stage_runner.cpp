#include "driver/stage_runner.h"

#include <cstring>
#include <memory>
#include <new>

#include "analysis/analysis_parts.h"
#include "analysis/companion_paths.h"
#include "brief/brief_report.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/unit_normalisation.h"
#include "config/dmf_reader.h"
#include "config/ext_reader.h"
#include "config/inf_reader.h"
#include "driver/analysis_driver.h"
#include "driver/report_opening.h"

namespace {

constexpr uint32_t kProgressDone = 100;

}  // namespace

int32_t RunStages(CFaultAnalyzer& a, const AnalysisOptions& options, void* summary,
                  const PipelineVariant& variant) {
    using velkorn::analysis::SendProgress;
    const auto failWith = [&](int32_t status) {
        if (variant.progressOnFailure) SendProgress(a.options, kProgressDone, kProgressDone);
        return status;
    };
    // No step of the analysis reads a channel's raw integers once its Values are formed, so a
    // call does not keep them: half the sample storage to obtain and fill.
    a.recording.KeepRawSamples = false;

    // A path that is not a .CFG forms no companion names; the data stage then fails.
    velkorn::analysis::MakeCompanionPaths(a.paths);
    SendProgress(a.options, 1, 1);

    if (int32_t status = velkorn::comtrade::ReadConfiguration(a.paths.CfgPath, a.recording); status != 0)
        return failWith(status);
    SendProgress(a.options, 2, 2);

    if (int32_t status = velkorn::comtrade::ReadData(a.paths.DatPath, a.options.SampleOverride, a.recording);
        status != 0)
        return failWith(status);
    SendProgress(a.options, 3, 3);

    if (int32_t status = ReadRecorderConfiguration(a.paths, a.recording, a.config); status != 0) {
        if (variant.configurationRequired) return failWith(status);
        // Nothing describes the channels: not an error for the caller, but nothing to report.
        if (summary) std::memset(summary, 0, VELKORN_FAULT_SUMMARY_SIZE);
        failWith(0);
        return 0;
    }
    SendProgress(a.options, 4, 4);

    velkorn::comtrade::NormaliseChannelUnits(a.config.UnitsPrescaled, a.recording);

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

    if (summary) std::memcpy(summary, &a.results.Records.Summary, VELKORN_FAULT_SUMMARY_SIZE);
    if (variant.writeBriefReport) velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    if (variant.briefRecord)
        std::memcpy(variant.briefRecord, &a.results.Records.Brief, VELKORN_BRIEF_RECORD_SIZE);
    if (variant.estimates) *variant.estimates = a.findings.Estimates;
    return 0;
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
