/*
 * Prepares a unit in a fixed order: index check and channel binding, then the check of the working
 * arrays, and only then the writes to the findings, the summary and the line constants. A null
 * return therefore comes before this function has written to any of those three.
 */
#include "lineanalysis/unit_preparation.h"

#include <algorithm>
#include <cstring>

#include "comtrade/line_cycle.h"
#include "config/unit_lookup.h"
#include "lineanalysis/channel_binding.h"
#include "lineanalysis/line_constants.h"
#include "platform/c_format.h"
#include "platform/report_texts.h"

namespace velkorn::lineanalysis {

const MonitoredUnit* PrepareUnitAnalysis(const AnalysisInput& in, const AnalysisState& state,
                                         int32_t unitIndex) {
    const RecorderConfig& config = in.config;
    SegmentWork& work = state.work;
    Findings& findings = state.findings;
    // The index is held below both the configured count and kMaxUnits before BindChannels receives
    // it.
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits ||
        !BindChannels(config, unitIndex, work.BoundChannels)) {
        PrintC(state.Report(), "%s", report_text::kLineChannelsBad);
        return nullptr;
    }
    // The working arrays are obtained with the report; without them nothing can be analysed.
    if (!in.recording.Segments || work.BufferLength < 1 ||
        work.SignalSamples[kUa].size() < static_cast<size_t>(work.BufferLength))
        return nullptr;
    const MonitoredUnit& unit = config.Units[unitIndex];
    // A record that is already set stays, so preparing a further unit does not replace it.
    if (!findings.FaultedUnitRecord) findings.FaultedUnitRecord = &unit;
    FaultSummary& summary = state.Summary();
    // At most the field's size less one is copied, so its last byte is never written here.
    std::memcpy(summary.UnitName, findings.FaultedUnitName.data(),
                std::min(findings.FaultedUnitName.size(), sizeof(summary.UnitName) - 1));
    ComputeLineConstants(unit,
                         findings.FaultedBusRecord ? findings.FaultedBusRecord
                                                   : velkorn::config::FindVoltageGroup(config, unit),
                         velkorn::comtrade::AnalysedLineFrequency(in.recording), state.line);
    return &unit;
}

}  // namespace velkorn::lineanalysis
