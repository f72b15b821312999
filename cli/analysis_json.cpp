#include "analysis_json.h"

#include <cstring>

#include "record_json.h"
#include "record_names.h"
#include "text_encoding.h"

void WriteFilesJson(JsonWriter& json, const std::vector<WrittenFile>& files) {
    json.BeginArray();
    for (const WrittenFile& f : files)
        json.BeginObject().Key("kind").String(f.kind).Key("path").String(DisplayText(f.path)).EndObject();
    json.EndArray();
}

namespace {

void OptionalPhases(JsonWriter& json, unsigned code) {
    if (code)
        json.String(PhaseLetters(code));
    else
        json.Null();
}

}  // namespace

void WriteFaultStoryJson(JsonWriter& json, const FaultStory& story) {
    if (!story.start) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("classifiedType");
    if (story.classifiedType)
        json.String(FaultTypeCodeName(story.classifiedType));
    else
        json.Null();
    json.Key("startMs").Number(story.start->timeMs).Key("startSample").Integer(story.start->sample);
    json.Key("segment").Integer(story.start->segment);
    json.Key("endMs");
    if (story.end)
        json.Number(story.end->timeMs);
    else
        json.Null();
    json.Key("endSample");
    if (story.end)
        json.Integer(story.end->sample);
    else
        json.Null();
    json.Key("endFrom").String("fault end event");
    json.Key("durationMs");
    if (story.end)
        json.Number(story.durationMs);
    else
        json.Null();
    json.Key("currentInterruptedMs");
    if (story.currentInterrupted)
        json.Number(story.currentInterrupted->timeMs);
    else
        json.Null();
    json.Key("trippedPhases");
    OptionalPhases(json, story.tripPhases);
    json.Key("trippedPhasesFrom").String(TripSourceWords(story));
    json.Key("breakerPhases");
    OptionalPhases(json, story.breakerPhases);
    json.Key("breakerOperations").BeginArray();
    for (const EventMoment& m : story.breakerOperations)
        json.BeginObject().Key("timeMs").Number(m.timeMs).Key("sample").Integer(m.sample).EndObject();
    json.EndArray();
    json.EndObject();
}

void WriteLocationEstimatesJson(JsonWriter& json, const VelkornLocationEstimates& estimates) {
    json.BeginArray();
    const int n = estimates.count < 0                           ? 0
                  : estimates.count > VELKORN_ESTIMATE_CAPACITY ? VELKORN_ESTIMATE_CAPACITY
                                                                : estimates.count;
    for (int k = 0; k < n; ++k) {
        const VelkornLocationEstimate& e = estimates.estimates[k];
        json.BeginObject().Key("method").String(std::string(e.method, strnlen(e.method, sizeof e.method)));
        json.Key("distanceKm");
        if (e.determined)
            json.Number(e.distanceKm);
        else
            json.Null();
        json.Key("bandKm");
        if (e.banded)
            json.BeginArray().Number(e.bandLowKm).Number(e.bandHighKm).EndArray();
        else
            json.Null();
        json.EndObject();
    }
    json.EndArray();
}

void WriteAnalysisJson(JsonWriter& json, const AnalysisResult& r, const AnalysisFindings& findings,
                       const std::string& shownPath, bool withReportText) {
    json.BeginObject();
    json.Key("cfgPath").String(DisplayText(shownPath));
    if (shownPath != r.cfgPath) json.Key("analysedPath").String(DisplayText(r.cfgPath));
    json.Key("status").Integer(r.status);
    json.Key("statusText").String(StatusText(r.status, r.analysed));
    json.Key("analysed").Bool(r.analysed);
    json.Key("problem");
    if (r.problem.empty())
        json.Null();
    else
        json.String(DisplayText(r.problem));
    json.Key("flags").Integer(r.flags);
    json.Key("method").String(LocationMethodName(r.flags));
    // The frequency of every cycle the analysis took, stated for any other than 50 Hz.
    if (findings.lineFrequencyHz > 0) json.Key("lineFrequencyHz").Number(findings.lineFrequencyHz);
    // What was found, in words ("no fault", "fault on the line", "external fault (...)").
    json.Key("found");
    const int32_t code = r.summary.FaultTypeCode;  // a copy: the record is packed
    if (r.analysed)
        json.String(FaultVerdict(code, findings));
    else
        json.Null();
    json.Key("fault");
    WriteFaultStoryJson(json, findings.story);
    json.Key("FaultSummary");
    WriteFaultSummaryJson(json, r.summary);
    // What the record fields that hold nothing beside a fault mean.
    json.Key("recordNotes");
    const unsigned recordedTrip = r.summary.TripPhases;
    if (r.analysed && findings.story.start && recordedTrip == 0)
        json.BeginObject().Key("TripPhases").String(EmptyTripPhasesMeaning()).EndObject();
    else
        json.Null();
    json.Key("BriefReportRecord");
    if (r.haveBrief)
        WriteBriefRecordJson(json, r.brief);
    else
        json.Null();
    // The cycle blocks as phasors named for what they hold (3I0, 3U0), angles referred to the
    // pre-fault Ua; null without a brief record or a classified fault (the blocks stay empty).
    json.Key("cyclePhasors");
    if (r.haveBrief && code != 0 && code != 2048) {
        json.BeginObject().Key("angleReference");
        if (findings.cycleReferenceDeg)
            json.String("pre-fault Ua");
        else
            json.Null();
        const void* blocks[3] = {r.brief.CycBefort, r.brief.Cyc1After, r.brief.Cyc2After};
        for (int k = 0; k < 3; ++k) {
            json.Key(CycleBlockName(k)).BeginArray();
            for (const CyclePhasor& p : CyclePhasorsOf(blocks[k], k, findings)) {
                json.BeginObject().Key("quantity").String(p.quantity).Key("unit").String(p.unit);
                json.Key("rms").Number(p.rms).Key("angleDeg");
                if (p.angleDeg)
                    json.Number(*p.angleDeg);
                else
                    json.Null();
                json.EndObject();
            }
            json.EndArray();
        }
        json.EndObject();
    } else {
        json.Null();
    }
    // Where the located fault lies: on the line, beyond the far bus or behind the relay.
    json.Key("faultSide");
    if (!findings.faultSide.empty())
        json.String(findings.faultSide);
    else if (r.haveBrief && GbkFieldToUtf8(r.brief.Range, sizeof r.brief.Range) == "InSide")
        json.String("on the line");
    else
        json.Null();
    // Why a classified fault has no distance; null when it was located (or none was classified).
    json.Key("noLocation");
    if (findings.noLocation.empty())
        json.Null();
    else
        json.String(findings.noLocation);
    // An evolving fault: its first and later types and when it took the later one; null for none.
    json.Key("evolution");
    if (findings.evolution)
        json.BeginObject()
            .Key("firstType")
            .String(findings.evolution->firstType)
            .Key("laterType")
            .String(findings.evolution->laterType)
            .Key("timeMs")
            .Number(findings.evolution->timeMs)
            .Key("afterStartMs")
            .Number(findings.evolution->afterStartMs)
            .EndObject();
    else
        json.Null();
    // A possible cross-country fault: each ground loop's distance; null for none.
    json.Key("crossCountry");
    if (!findings.crossCountryLoops.empty()) {
        json.BeginObject().Key("groundLoops").BeginArray();
        for (const AnalysisFindings::GroundLoop& loop : findings.crossCountryLoops)
            json.BeginObject()
                .Key("loop")
                .String(loop.loop)
                .Key("distanceKm")
                .Number(loop.distanceKm)
                .EndObject();
        json.EndArray().EndObject();
    } else {
        json.Null();
    }
    // Estimates beside the distance: the chosen methods', the compensated one and their bands.
    json.Key("locationEstimates");
    WriteLocationEstimatesJson(json, r.estimates);
    json.Key("startReason");
    if (findings.startReason.empty())
        json.Null();
    else
        json.String(findings.startReason);
    json.Key("events").BeginArray();
    for (const FindingEvent& e : findings.events) {
        json.BeginObject().Key("event").String(e.what).Key("timeMs").Number(e.timeMs);
        json.Key("segment").Integer(e.segment).Key("sample").Integer(e.data.Sample);
        json.Key("fault").Integer(e.data.Fault).Key("phases");
        // Trips and breaker operations name their phases; a current interruption has none.
        OptionalPhases(json, EventPhases(e.data));
        json.EndObject();
    }
    json.EndArray();
    json.Key("files");
    WriteFilesJson(json, r.files);
    if (withReportText) json.Key("report").String(GbkToUtf8(r.reportGbk));
    json.EndObject();
}
