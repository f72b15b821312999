// The exported entry points. Each one catches everything at the boundary: no exception ever
// reaches the caller.
#include "driver/stage_runner.h"
#include "velkorn.h"

namespace {

// Packs the arguments shared by the entry points below. The progress target, report appending and
// curve keeping are not set here, so they hold the AnalysisOptions defaults unless the caller of
// this function assigns them.
AnalysisOptions MakeOptions(const char* cfgPath, int32_t flags, int32_t unitNumber, int32_t useWindow,
                            int32_t windowStart, int32_t windowEnd,
                            const VelkornSampleOverride* sampleOverride, int32_t statusSearchMode) {
    AnalysisOptions o;
    // The path is taken over unchecked. CFaultAnalyzer::StoreOptions turns a null one into an
    // empty string.
    o.cfgPath = cfgPath;
    // StoreOptions keeps the low sixteen bits and tests 0x1 and 0x10 among them. With neither set,
    // as in 0x20, it behaves as if 0x10 had been given.
    o.flags = flags;
    o.unitNumber = unitNumber;
    o.useWindow = useWindow;
    o.windowStart = windowStart;
    o.windowEnd = windowEnd;
    o.sampleOverride = sampleOverride;
    o.statusSearchMode = statusSearchMode;
    return o;
}

}  // namespace

extern "C" {

// The one entry point here that sets clearSummaryAtEntry itself; AnalysisCOMTRADE gets the same
// treatment because it forwards to this function. The others leave that setting at its default, so
// moving a caller between them can change what its summary buffer holds after a run that ends
// early.
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag(const char* cfgPath, void* summary, int32_t flags,
                                                   int32_t unitNumber, int32_t useWindow, int32_t windowStart,
                                                   int32_t windowEnd,
                                                   const VelkornSampleOverride* sampleOverride,
                                                   int32_t statusSearchMode) {
    PipelineVariant variant;
    variant.clearSummaryAtEntry = true;
    return RunSingleEndedPipeline(MakeOptions(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd,
                                              sampleOverride, statusSearchMode),
                                  summary, variant);
}

// Adds a progress target to the common options and runs with an unchanged PipelineVariant. Unlike
// Velkorn_UseIOFlag it does not set clearSummaryAtEntry, and unlike the RWRPT form it does not set
// progressOnFailure.
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag_MSG(const char* cfgPath, void* summary, int32_t flags,
                                                       int32_t unitNumber, int32_t useWindow,
                                                       int32_t windowStart, int32_t windowEnd,
                                                       const VelkornSampleOverride* sampleOverride,
                                                       int32_t statusSearchMode,
                                                       VelkornProgressTarget progressWindow) {
    AnalysisOptions o = MakeOptions(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd,
                                    sampleOverride, statusSearchMode);
    o.progressWindow = progressWindow;
    return RunSingleEndedPipeline(o, summary, PipelineVariant{});
}

// Extends the MSG form by appendReport and by progressOnFailure, which Velkorn_Analyse sets as
// well. The two exports should be kept alike in this if either is changed.
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag_MSG_RWRPT(
    const char* cfgPath, void* summary, int32_t flags, int32_t unitNumber, int32_t useWindow,
    int32_t windowStart, int32_t windowEnd, const VelkornSampleOverride* sampleOverride,
    int32_t statusSearchMode, VelkornProgressTarget progressWindow, int32_t appendReport) {
    AnalysisOptions o = MakeOptions(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd,
                                    sampleOverride, statusSearchMode);
    // These two go into the options because they are inputs of the run, whereas progressOnFailure
    // belongs to the variant, which separates one entry point's behaviour from another's.
    o.progressWindow = progressWindow;
    o.appendReport = appendReport;
    PipelineVariant variant;
    variant.progressOnFailure = true;
    return RunSingleEndedPipeline(o, summary, variant);
}

// The shorter signature without a status search mode, for which it passes 0. It goes through
// Velkorn_UseIOFlag and not directly to the pipeline, so a change to that function's variant
// applies here too.
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE(const char* cfgPath, void* summary, int32_t flags,
                                                  int32_t unitNumber, int32_t useWindow, int32_t windowStart,
                                                  int32_t windowEnd,
                                                  const VelkornSampleOverride* sampleOverride) {
    return Velkorn_UseIOFlag(cfgPath, summary, flags, unitNumber, useWindow, windowStart, windowEnd,
                             sampleOverride, 0);
}

// Hands the caller's brief record to the pipeline through the variant. There is no status search
// mode in the signature, so the mode is fixed at 0 as in AnalysisCOMTRADE, but the summary is not
// marked for clearing at entry.
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE_XML(const char* cfgPath, void* summary, int32_t flags,
                                                      int32_t unitNumber, int32_t useWindow,
                                                      int32_t windowStart, int32_t windowEnd,
                                                      void* briefRecord,
                                                      const VelkornSampleOverride* sampleOverride) {
    PipelineVariant variant;
    variant.briefRecord = briefRecord;
    return RunSingleEndedPipeline(
        MakeOptions(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd, sampleOverride, 0),
        summary, variant);
}

// The same run as AnalysisCOMTRADE_XML with one more output. Velkorn_Analyse uses the same variant
// field but points it at storage inside its handle; here the caller owns the structure, which must
// stay valid for the whole call.
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE_Estimates(const char* cfgPath, void* summary, int32_t flags,
                                                            int32_t unitNumber, int32_t useWindow,
                                                            int32_t windowStart, int32_t windowEnd,
                                                            void* briefRecord,
                                                            const VelkornSampleOverride* sampleOverride,
                                                            VelkornLocationEstimates* estimates) {
    // Settings not assigned here keep the PipelineVariant defaults, so a new field there reaches
    // this entry point through its default value alone.
    PipelineVariant variant;
    variant.briefRecord = briefRecord;
    variant.estimates = estimates;
    return RunSingleEndedPipeline(
        MakeOptions(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd, sampleOverride, 0),
        summary, variant);
}

}  // extern "C"
