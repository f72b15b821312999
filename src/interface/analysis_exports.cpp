// The analysis export that hands back its findings as data (the events noted as the report was
// written, the switch changes of the recording, the start reason and where the fault lies), and
// the companion and .ddt file names of the one naming rule. Each export catches everything at
// the boundary.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/companion_paths.h"
#include "doubleend/ddt_file.h"
#include "driver/stage_runner.h"
#include "interface/struct_prefix.h"
#include "velkorn.h"

// The handle behind the analysis exports. Velkorn_Analyse fills it once and the getters read it
// through const pointers, copying values out, so a caller holds no pointer into it apart from the
// handle itself.
struct VelkornAnalysis {
    int32_t status = 0;
    // The pipeline writes straight into this member and into estimates through the addresses in
    // PipelineVariant. The handle is therefore on the heap before the run starts, and giving it to
    // the caller does not move either member.
    CallFindings findings;
    VelkornLocationEstimates estimates{};
};

// These sizes are the binary contract with callers built against velkorn.h. Adding or reordering
// fields so that a size changes stops the build here until the matching constant is changed too.
static_assert(sizeof(VelkornEvent) == VELKORN_EVENT_SIZE, "event size");
static_assert(sizeof(VelkornSwitchChange) == VELKORN_SWITCH_CHANGE_SIZE, "switch change size");
static_assert(sizeof(VelkornAnalysisRequest) == VELKORN_ANALYSIS_REQUEST_SIZE, "request size");
static_assert(sizeof(VelkornAnalysisInfo) == VELKORN_ANALYSIS_INFO_SIZE, "analysis info size");
static_assert(sizeof(VelkornLocationCurve) == VELKORN_LOCATION_CURVE_SIZE, "location curve size");

namespace {

using velkorn::interface::CopyText;
using velkorn::interface::FillPrefix;

// A path into the caller's buffer: its length, or -VELKORN_E_ARGUMENT when it does not fit.
int32_t CopyPath(const std::string& path, char* buffer, int32_t capacity) {
    // The terminator needs room as well, hence >= and not >. A path of 7 characters needs a
    // capacity of 8, and a capacity of 7 is refused with nothing written.
    if (!buffer || capacity < 1 || path.size() >= static_cast<size_t>(capacity)) return -VELKORN_E_ARGUMENT;
    // The extra byte copies the terminator that c_str() guarantees.
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    // Lengths come back as zero or more and errors as negated codes, so one return value carries
    // both. The path exports below follow the same convention.
    return static_cast<int32_t>(path.size());
}

}  // namespace

extern "C" {

// Runs the single-ended pipeline with its findings and estimates directed into a new handle. A
// handle is delivered even when the pipeline reports a non-zero status, so the caller must close
// it whatever the return value, as long as *analysis is not null.
VELKORN_API int32_t VELKORN_CALL Velkorn_Analyse(const VelkornAnalysisRequest* request,
                                                 VelkornAnalysis** analysis) {
    // The output pointer is tested alone and then cleared before the request is looked at, so
    // every later failure leaves the caller with a null handle and not with an old value.
    if (!analysis) return VELKORN_E_ARGUMENT;
    *analysis = nullptr;
    // A larger StructSize is accepted and only a smaller one is refused, because the fields read
    // below must all lie within the caller's structure.
    if (!request || request->StructSize < VELKORN_ANALYSIS_REQUEST_SIZE || !request->CfgPath)
        return VELKORN_E_ARGUMENT;
    try {
        // Until release() the unique_ptr owns the handle, so an exception in the pipeline frees it
        // together with findings that are half filled.
        auto h = std::make_unique<VelkornAnalysis>();
        // Options without a counterpart in the request, such as sampleOverride, keep the defaults
        // of AnalysisOptions.
        AnalysisOptions o;
        o.cfgPath = request->CfgPath;
        o.flags = request->Flags;
        o.unitNumber = request->UnitNumber;
        o.useWindow = request->UseWindow;
        o.windowStart = request->WindowStart;
        o.windowEnd = request->WindowEnd;
        o.statusSearchMode = request->StatusSearchMode;
        o.progressWindow = request->Progress;
        o.appendReport = request->AppendReport;
        o.keepLocationCurves = request->LocationCurves != 0;
        PipelineVariant variant;
        variant.progressOnFailure = true;
        variant.briefRecord = request->BriefRecord;
        variant.findings = &h->findings;
        variant.estimates = &h->estimates;
        h->status = RunSingleEndedPipeline(o, request->Summary, variant);
        // The status is read before release(), which leaves h empty; reading h->status after that
        // would dereference null.
        const int32_t status = h->status;
        *analysis = h.release();
        return status;
    } catch (...) {
        return VELKORN_E_MEMORY;
    }
}

// Deleting null does nothing, so the result of a failed Velkorn_Analyse can be passed here. A
// handle may be closed once, and no getter may use it afterwards.
VELKORN_API void VELKORN_CALL Velkorn_CloseAnalysis(VelkornAnalysis* analysis) { delete analysis; }

VELKORN_API int32_t VELKORN_CALL Velkorn_GetLocationEstimates(const VelkornAnalysis* h,
                                                              VelkornLocationEstimates* estimates) {
    // The status of the run is not consulted. After a failed run this still succeeds and returns
    // whatever the pipeline had stored, or the initial values.
    if (!h || !estimates) return VELKORN_E_ARGUMENT;
    *estimates = h->estimates;
    return VELKORN_OK;
}

VELKORN_API int32_t VELKORN_CALL Velkorn_GetLocationCurve(const VelkornAnalysis* h, int32_t index,
                                                          VelkornLocationCurve* curve) {
    // The negative test comes first, since the cast to size_t would turn -1 into a huge index. The
    // same guard order is used for events and switch changes.
    if (!h || !curve || index < 0 || static_cast<size_t>(index) >= h->findings.Log.LocationCurves.size())
        return VELKORN_E_ARGUMENT;
    const LocationCurve& c = h->findings.Log.LocationCurves[static_cast<size_t>(index)];
    VelkornLocationCurve out;
    // Clearing the whole structure also zeroes padding and any field that is not assigned below,
    // so no stray stack bytes are passed on to FillPrefix.
    std::memset(&out, 0, sizeof out);
    CopyText(out.Method, sizeof out.Method, c.Method);
    out.Fault = c.Fault;
    out.Unit = c.Unit;
    out.Segment = c.Segment;
    out.FirstSample = c.FirstSample;
    // The points themselves are not part of this record. The count tells the caller how large a
    // buffer Velkorn_ReadLocationCurve needs and which ranges it accepts.
    out.PointCount = static_cast<int32_t>(c.Km.size());
    out.WindowBegin = c.WindowBegin;
    out.WindowEnd = c.WindowEnd;
    out.DistanceKm = c.DistanceKm;
    return FillPrefix(curve, &out, sizeof out);
}

VELKORN_API int32_t VELKORN_CALL Velkorn_ReadLocationCurve(const VelkornAnalysis* h, int32_t index,
                                                           int32_t first, int32_t count, double* km) {
    if (!h || index < 0 || static_cast<size_t>(index) >= h->findings.Log.LocationCurves.size())
        return VELKORN_E_ARGUMENT;
    const std::vector<float>& points = h->findings.Log.LocationCurves[static_cast<size_t>(index)].Km;
    // The sum is formed in 64 bits because first + count could overflow 32 bits. With 10 points,
    // first 8 and count 2 pass, while count 3 is refused as a whole and not shortened. An empty
    // range is valid even with a null buffer, including first equal to the number of points.
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > static_cast<int64_t>(points.size()) ||
        (count > 0 && !km))
        return VELKORN_E_ARGUMENT;
    for (int32_t k = 0; k < count; ++k) km[k] = points[static_cast<size_t>(first) + static_cast<size_t>(k)];
    return VELKORN_OK;
}

// Gathers the scalar findings and the counts that bound the index arguments of the other getters:
// EventCount for Velkorn_GetEvent, SwitchChangeCount for Velkorn_GetSwitchChange and
// LocationCurveCount for both curve exports.
VELKORN_API int32_t VELKORN_CALL Velkorn_GetAnalysisInfo(const VelkornAnalysis* h,
                                                         VelkornAnalysisInfo* info) {
    if (!h || !info) return VELKORN_E_ARGUMENT;
    VelkornAnalysisInfo out;
    std::memset(&out, 0, sizeof out);
    const CallFindings& f = h->findings;
    // The same value that Velkorn_Analyse returned, kept so that it can be asked for again from
    // the handle.
    out.Status = h->status;
    out.Analysed = f.Analysed ? 1 : 0;
    out.EventCount = static_cast<int32_t>(f.Log.Events.size());
    out.SwitchChangeCount = static_cast<int32_t>(f.SwitchChanges.size());
    out.FaultSide = f.Log.FaultSide;
    out.NotLocated = f.Log.NotLocated;
    out.EvolutionFirstType = f.Log.EvolutionFirstType;
    out.EvolutionLaterType = f.Log.EvolutionLaterType;
    out.EvolutionMs = f.Log.EvolutionMs;
    out.EvolutionAfterStartMs = f.Log.EvolutionAfterStartMs;
    for (int k = 0; k < 2; ++k) {
        out.CrossCountryLoop[k] = f.Log.CrossCountryLoop[k];
        out.CrossCountryKm[k] = f.Log.CrossCountryKm[k];
    }
    out.CycleReferenceKnown = f.Log.CycleReferenceKnown;
    for (int k = 0; k < 3; ++k) out.CycleReferenceDeg[k] = f.Log.CycleReferenceDeg[k];
    out.LocationCurveCount = static_cast<int32_t>(f.Log.LocationCurves.size());
    out.AnalysedFrequencyHz = f.AnalysedFrequencyHz;
    CopyText(out.StartReason, sizeof out.StartReason, f.Log.StartReason);
    return FillPrefix(info, &out, sizeof out);
}

// Copies one event by its zero-based position in the log. The order is that of the log, which is
// not sorted here.
VELKORN_API int32_t VELKORN_CALL Velkorn_GetEvent(const VelkornAnalysis* h, int32_t index,
                                                  VelkornEvent* event) {
    if (!h || !event || index < 0 || static_cast<size_t>(index) >= h->findings.Log.Events.size())
        return VELKORN_E_ARGUMENT;
    const FoundEvent& e = h->findings.Log.Events[static_cast<size_t>(index)];
    VelkornEvent out;
    std::memset(&out, 0, sizeof out);
    out.Kind = e.Kind;
    out.Fault = e.Fault;
    out.Segment = e.Segment;
    out.Sample = e.Sample;
    out.TimeMs = e.TimeMs;
    out.Phases = e.Phases;
    out.FaultType = e.FaultType;
    out.Channel = e.Channel;
    out.State = e.State;
    out.Flags = e.Flags;
    return FillPrefix(event, &out, sizeof out);
}

VELKORN_API int32_t VELKORN_CALL Velkorn_GetSwitchChange(const VelkornAnalysis* h, int32_t index,
                                                         VelkornSwitchChange* change) {
    if (!h || !change || index < 0 || static_cast<size_t>(index) >= h->findings.SwitchChanges.size())
        return VELKORN_E_ARGUMENT;
    const FoundSwitchChange& c = h->findings.SwitchChanges[static_cast<size_t>(index)];
    VelkornSwitchChange out;
    std::memset(&out, 0, sizeof out);
    out.Channel = c.Channel;
    out.Sample = c.Sample;
    out.State = c.State;
    out.TimeMs = c.TimeMs;
    out.Segment = c.Segment;
    return FillPrefix(change, &out, sizeof out);
}

VELKORN_API int32_t VELKORN_CALL Velkorn_CompanionPath(const char* cfgPath, const char* extension,
                                                       int32_t existing, char* buffer, int32_t capacity) {
    // An empty extension is refused by the same test as one without a dot, because its first
    // character is the terminator.
    if (!cfgPath || !extension || extension[0] != '.') return -VELKORN_E_ARGUMENT;
    try {
        const std::optional<std::string> path =
            velkorn::analysis::CompanionPathOf(cfgPath, extension, existing != 0);
        // No path from the naming rule and a buffer that is too small give the same negative code,
        // so a caller cannot tell them apart by the return value.
        if (!path) return -VELKORN_E_ARGUMENT;
        return CopyPath(*path, buffer, capacity);
    } catch (...) {
        return -VELKORN_E_MEMORY;
    }
}

VELKORN_API int32_t VELKORN_CALL Velkorn_DdtPath(const char* localCfgPath, const char* remoteCfgPath,
                                                 int32_t besideRemote, char* buffer, int32_t capacity) {
    if (!localCfgPath || !remoteCfgPath) return -VELKORN_E_ARGUMENT;
    try {
        // besideRemote changes only the first argument. The pair is passed on as local, then
        // remote in both cases, so the caller must keep the two roles in that order whichever side
        // is chosen.
        return CopyPath(velkorn::doubleend::DdtPath(besideRemote ? remoteCfgPath : localCfgPath, localCfgPath,
                                                    remoteCfgPath),
                        buffer, capacity);
    } catch (...) {
        return -VELKORN_E_MEMORY;
    }
}

}  // extern "C"
