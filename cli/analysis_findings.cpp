#include "analysis_findings.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "record_names.h"
#include "text_encoding.h"

namespace {

// A value as the report writes it (printf format), read back: the figure a person reads there.
double AsStated(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    double stated = value;
    if (n > 0) std::from_chars(text, text + std::min<int>(n, sizeof text - 1), stated);
    return stated;
}

const char* NameOf(const VelkornEvent& e, bool& firstStart) {
    switch (e.Kind) {
        case VELKORN_EVENT_FAULT_START:
        case VELKORN_EVENT_REPEATED_FAULT: {
            const bool first = firstStart;
            firstStart = false;
            return first ? "fault start" : "repeated fault start";
        }
        case VELKORN_EVENT_PROTECTION_TRIP:
            return e.Flags & VELKORN_EVENT_FLAG_THREE_POLE ? "protection trip (three-pole)"
                                                           : "protection trip (single-pole)";
        case VELKORN_EVENT_FAULT_END:
            return "fault end";
        case VELKORN_EVENT_CURRENT_INTERRUPTED:
        case VELKORN_EVENT_BREAKER_OPERATION:
            return "breaker trip";
        case VELKORN_EVENT_RECLOSURE:
            return "reclosure";
        default:
            return "event";
    }
}

}  // namespace

AnalysisFindings FindingsOf(const VelkornAnalysis* analysis) {
    AnalysisFindings f;
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    if (!analysis || Velkorn_GetAnalysisInfo(analysis, &info) != VELKORN_OK) return f;
    bool firstStart = true;
    for (int32_t i = 0; i < info.EventCount; ++i) {
        VelkornEvent e;
        std::memset(&e, 0, sizeof e);
        e.StructSize = sizeof e;
        if (Velkorn_GetEvent(analysis, i, &e) != VELKORN_OK) continue;
        f.events.push_back({NameOf(e, firstStart), AsStated("%.1f", e.TimeMs), e.Segment + 1, e});
    }
    for (int32_t i = 0; i < info.SwitchChangeCount; ++i) {
        VelkornSwitchChange c;
        std::memset(&c, 0, sizeof c);
        c.StructSize = sizeof c;
        if (Velkorn_GetSwitchChange(analysis, i, &c) == VELKORN_OK) f.switchChanges.push_back(c);
    }
    f.startReason =
        GbkToUtf8(std::string(info.StartReason, strnlen(info.StartReason, sizeof info.StartReason)));
    if (info.AnalysedFrequencyHz > 0 && info.AnalysedFrequencyHz != 50.0)
        f.lineFrequencyHz = AsStated("%g", info.AnalysedFrequencyHz);
    if (info.FaultSide == VELKORN_SIDE_BEYOND_FAR_BUS) f.faultSide = "beyond the far bus";
    if (info.FaultSide == VELKORN_SIDE_BEHIND_RELAY) f.faultSide = "behind the relay";
    if (info.EvolutionFirstType != 0)
        f.evolution = AnalysisFindings::Evolution{
            FaultTypeName(info.EvolutionFirstType), FaultTypeName(info.EvolutionLaterType),
            AsStated("%.1f", info.EvolutionMs), AsStated("%.1f", info.EvolutionAfterStartMs)};
    if (info.CrossCountryLoop[0] != 0)
        for (int k = 0; k < 2; ++k)
            f.crossCountryLoops.push_back(
                {FaultTypeName(info.CrossCountryLoop[k]), AsStated("%.3f", info.CrossCountryKm[k])});
    if (info.NotLocated) f.noLocation = "this end feeds too little current into the fault's loop";
    return f;
}
