#include "analysis/stage_runner.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kProgressDone = 100;

}  // namespace

int32_t RunStages(CFaultAnalyzer& a, const AnalysisOptions& options, void* summary,
                  const PipelineVariant& variant) {
    const auto failWith = [&](int32_t status) {
        if (variant.progressOnFailure) a.SendProgress(kProgressDone, kProgressDone);
        return status;
    };

    // A path that is not a .CFG forms no companion names; the data stage then fails.
    a.MakeCompanionPaths();
    a.SendProgress(1, 1);

    if (int32_t status = a.ReadConfiguration(); status != 0) return failWith(status);
    a.SendProgress(2, 2);

    if (int32_t status = a.ReadData(); status != 0) return failWith(status);
    a.SendProgress(3, 3);

    if (int32_t status = ReadRecorderConfiguration(a); status != 0) {
        if (variant.configurationRequired) return failWith(status);
        // Nothing describes the channels: not an error for the caller, but nothing to report.
        if (summary) std::memset(summary, 0, VELKORN_FAULT_SUMMARY_SIZE);
        failWith(0);
        return 0;
    }
    a.SendProgress(4, 4);

    a.NormaliseChannelUnits();

    if (int32_t status = a.OpenReport(options.appendReport); status != 0) return failWith(status);
    a.SendProgress(5, 5);

    if (options.unitNumber == 0) {
        a.AnalyseAllUnits();
    } else {
        a.AnalyseUnit(options.unitNumber - 1);
    }

    a.results.ReportFile.reset();
    a.SendProgress(kProgressDone, kProgressDone);

    if (summary) std::memcpy(summary, &a.Summary(), VELKORN_FAULT_SUMMARY_SIZE);
    if (variant.writeBriefReport) a.WriteBriefReport();
    if (variant.briefRecord) std::memcpy(variant.briefRecord, &a.Brief(), VELKORN_BRIEF_RECORD_SIZE);
    return 0;
}

int32_t ReadRecorderConfiguration(CFaultAnalyzer& a) {
    if (a.ReadInfConfiguration() == 0) return 0;
    return a.ReadExtConfiguration();
}

int32_t RunSingleEndedPipeline(const AnalysisOptions& options, void* summary,
                               const PipelineVariant& variant) {
    if (variant.briefRecord) std::memset(variant.briefRecord, 0, VELKORN_BRIEF_RECORD_SIZE);
    if (variant.clearSummaryAtEntry && summary) std::memset(summary, 0, VELKORN_FAULT_SUMMARY_SIZE);
    try {
        // The context is large (fixed tables of the recorder configuration): it lives on the
        // heap, one per call, and its destructor releases everything on every path.
        auto analyzer = std::make_unique<CFaultAnalyzer>();
        analyzer->StoreOptions(options);
        return RunStages(*analyzer, options, summary, variant);
    } catch (...) {
        // Memory exhaustion, or anything else raised inside a stage, ends the call; the
        // context is already destroyed by the unwinding and nothing is copied out.
        return VELKORN_E_MEMORY;
    }
}
