/*
 * Loads the segment in which a synthesised fault begins into an analysis context, with
 * secondary-side samples, filtered phasors, the first unit's line model and the fault's true
 * start, end and type as findings. Prepare depends on its order: all segments are laid out first,
 * then the chosen one's samples are filled, and the phasors follow once the sums and the cycle are
 * in place.
 */
#include "support/synthesised_fault.h"

#include <memory>

#include "analysis/fault_analyzer.h"
#include "comtrade/line_cycle.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"

namespace synthesised_fault {

LineModel LineModelOf(const velkorn::sim::RecorderData& rec) {
    // at(0) throws when there is no unit; Prepare tests for that before it gets here.
    const velkorn::sim::LineSpec& line = rec.units.at(0).line;
    MonitoredUnit unit;
    unit.ctPrimary = static_cast<float>(line.ctPrimary);
    unit.ctSecondary = static_cast<float>(line.ctSecondary);
    unit.r1 = static_cast<float>(line.r1);
    unit.x1 = static_cast<float>(line.x1);
    unit.r0 = static_cast<float>(line.r0);
    unit.x0 = static_cast<float>(line.x0);
    unit.c1 = static_cast<float>(line.c1);
    unit.c0 = static_cast<float>(line.c0);
    unit.lengthKm = static_cast<float>(line.lengthKm);
    VoltageGroup bus;
    bus.primary = rec.setup.vtPrimary;
    bus.secondary = rec.setup.vtSecondary;
    LineModel model = velkorn::lineanalysis::DeriveLineModel(unit, &bus, velkorn::signal::kNominalFrequency);
    model.LineLengthKm = unit.lengthKm;
    return model;
}

bool Prepare(CFaultAnalyzer& a, const velkorn::sim::Recording& r) {
    const velkorn::sim::RecorderData& rec = r.local;
    const velkorn::sim::RecordingTruth& t = r.truth;
    const int segment = t.local.inception.segment;
    // Returns before anything in the context is changed, whereas the channel test further down
    // returns false with segments and arrays already set.
    if (segment < 0 || rec.units.empty()) return false;

    a.recording.SegmentCount = static_cast<int32_t>(rec.segments.size());
    a.recording.Segments = std::make_unique<SampleSegment[]>(rec.segments.size());
    int32_t first = 0;
    for (size_t j = 0; j < rec.segments.size(); ++j) {
        const int32_t count = rec.segments[j].count;
        // Segments lie end to end: counts of 200 and 1000 give positions 0 to 199 and 200 to 1199.
        a.recording.Segments[j] = {static_cast<int32_t>(rec.segments[j].rateHz), count, first,
                                   first + count - 1};
        first += count;
    }
    const SampleSegment seg = a.recording.Segments[segment];
    a.recording.LineFrequency = static_cast<int32_t>(rec.frequencyHz);

    const velkorn::sim::VoltageGroupData& bus = rec.groups[0];
    const int channels[6] = {bus.channels[0],
                             bus.channels[1],
                             bus.channels[2],
                             rec.units[0].currentChannels[0],
                             rec.units[0].currentChannels[1],
                             rec.units[0].currentChannels[2]};
    const int slots[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    for (int s = 0; s < kSignalSlots; ++s) {
        a.work.SignalSamples[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.work.SignalRms[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.work.PhasorRe[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.work.PhasorIm[s].assign(static_cast<size_t>(seg.Count), 0.0f);
    }
    for (int k = 0; k < 6; ++k) {
        // Channel numbers count from 1, so 0 or a number beyond the analog table fails, and the
        // index is one less.
        if (channels[k] < 1 || channels[k] > static_cast<int>(rec.analog.size())) return false;
        const velkorn::sim::AnalogChannel& ch = rec.analog[static_cast<size_t>(channels[k] - 1)];
        // Values recorded as primary are brought to the secondary side: at 1200 to 1, 600 becomes
        // 0.5.
        const double toSecondary = rec.setup.primaryValues ? ch.secondary / ch.primary : 1.0;
        for (int32_t j = 0; j < seg.Count; ++j) {
            // raw runs over the whole recording but the slot arrays over this segment alone, so
            // First is added only when reading.
            const double v = ch.raw[static_cast<size_t>(seg.First + j)] * ch.a + ch.b;
            a.work.SignalSamples[slots[k]][static_cast<size_t>(j)] = static_cast<float>(v * toSecondary);
        }
    }
    for (size_t j = 0; j < static_cast<size_t>(seg.Count); ++j) {
        a.work.SignalSamples[kU0sum][j] =
            a.work.SignalSamples[kUa][j] + a.work.SignalSamples[kUb][j] + a.work.SignalSamples[kUc][j];
        a.work.SignalSamples[kI0sum][j] =
            a.work.SignalSamples[kIa][j] + a.work.SignalSamples[kIb][j] + a.work.SignalSamples[kIc][j];
    }
    velkorn::lineanalysis::BeginSegment(a.work, seg, velkorn::comtrade::CycleOfSegment(a.recording, seg));
    for (int s = 0; s < kSignalSlots; ++s)
        velkorn::lineanalysis::PhasorFilter(a.recording.Segments[segment], a.work.Cycle,
                                            a.work.SignalSamples[s], a.work.PhasorRe[s], a.work.PhasorIm[s]);

    // One sample before the inception, 99 for position 100, but never below 0.
    a.findings.DisturbanceStart = t.local.inception.position > 0 ? t.local.inception.position - 1 : 0;
    // A fault cleared in another segment lasts to the end of this one.
    a.findings.FaultEnd = t.local.clear.segment == segment ? t.local.clear.position : seg.Count - 1;
    a.findings.FaultType = t.phaseCode;

    a.line = LineModelOf(rec);
    return true;
}

}  // namespace synthesised_fault
