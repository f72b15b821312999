// Analysis contexts filled from the synthesiser's in-memory recordings of one fault at both ends:
// channels, segments and working sample buffers as the readers and the line analysis leave them,
// with the fault start and end taken from the synthesiser's truth.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/sample_access.h"
#include "sim/recording.h"
#include "support/synthesised_fault.h"

namespace synthesised {

// Position within its segment of the first sample at or after time t (s from the local first
// sample) in a recording that starts offset seconds after the local one; -1 past its end.
inline int PositionAt(const velkorn::sim::RecorderData& rec, double t, double offset) {
    for (int i = 0; i < rec.SampleCount(); ++i) {
        if (rec.times[i] >= t - offset - 1e-9) {
            int first = 0;
            for (const velkorn::sim::Segment& seg : rec.segments) {
                if (i < first + seg.count) return i - first;
                first += seg.count;
            }
        }
    }
    return -1;
}

// The end of the fault as this end's single-ended analysis finds it: the first faulted pole of its
// own breaker that interrupts (the current of a phase-to-ground fault stops, the loop impedance of a
// phase-to-phase fault rises).
inline double FirstFaultedPoleOpen(const velkorn::sim::RecordingTruth& truth, bool remote) {
    const velkorn::sim::FaultPhases p = velkorn::sim::PhasesOf(truth.type);
    const bool faulted[3] = {p.a, p.b, p.c};
    const auto& open = remote ? truth.times.remotePoleOpen : truth.times.poleOpen;
    double first = -1;
    for (int k = 0; k < 3; ++k) {
        if (faulted[k] && open[k] >= 0 && (first < 0 || open[k] < first)) first = open[k];
    }
    return first;
}

inline void FillContext(CFaultAnalyzer& c, const velkorn::sim::RecorderData& rec,
                        const velkorn::sim::EndTruth& end, const velkorn::sim::RecordingTruth& truth,
                        const std::string& cfgPath, bool remote, double offset) {
    const int count = rec.SampleCount();
    const velkorn::sim::UnitDescription& line = rec.units.at(0);
    const int* bus = rec.groups.at(0).channels;
    const int channels[6] = {
        bus[0], bus[1], bus[2], line.currentChannels[0], line.currentChannels[1], line.currentChannels[2]};
    c.recording.ChannelCount = c.recording.AnalogCount = 6;
    c.recording.Channels = std::make_unique<ComtradeChannel[]>(6);
    for (int ch = 0; ch < 6; ++ch) {
        const velkorn::sim::AnalogChannel& src = rec.analog.at(channels[ch] - 1);
        ComtradeChannel& dst = c.recording.Channels[ch];
        dst.Index = ch;
        dst.Number = ch + 1;
        dst.Kind = ch < 3 ? 1 : 2;
        dst.SampleCount = count;
        dst.Values = std::make_unique<float[]>(count);
        for (int i = 0; i < count; ++i) dst.Values[i] = static_cast<float>(src.raw[i] * src.a + src.b);
    }
    c.recording.SegmentCount = static_cast<int32_t>(rec.segments.size());
    c.recording.SampleCount = count;
    c.recording.Segments = std::make_unique<SampleSegment[]>(rec.segments.size());
    int first = 0;
    int32_t longest = 0;
    for (size_t s = 0; s < rec.segments.size(); ++s) {
        const int n = rec.segments[s].count;
        c.recording.Segments[s] =
            SampleSegment{static_cast<int32_t>(rec.segments[s].rateHz), n, first, first + n - 1};
        first += n;
        longest = std::max(longest, n);
    }
    c.work.BoundChannels = {0, 1, 2, 3, 4, 5, 0};
    c.work.BufferLength = longest;
    for (int slot = 0; slot < kSignalSlots; ++slot) c.work.SignalSamples[slot].assign(longest, 0.0f);
    c.findings.FaultSegment = end.inception.segment;
    // The analysis leaves the samples of the segment it examined last: here the fault segment.
    for (int k = 0; k < 3; ++k) {
        velkorn::lineanalysis::CopySegmentSamples(c.recording, k, c.findings.FaultSegment,
                                                  c.work.SignalSamples[kUa + k]);
        velkorn::lineanalysis::CopySegmentSamples(c.recording, 3 + k, c.findings.FaultSegment,
                                                  c.work.SignalSamples[kIa + k]);
    }
    c.findings.FaultCount = 1;
    c.findings.FirstFaultStart = c.findings.DisturbanceStart = end.inception.position;
    const double open = FirstFaultedPoleOpen(truth, remote);
    const int endPosition = open >= 0 ? PositionAt(rec, open, offset) : -1;
    c.findings.FirstFaultEnd = c.findings.FaultEnd =
        endPosition >= 0 ? endPosition : c.recording.Segments[c.findings.FaultSegment].Count - 1;
    c.findings.FirstFaultPhases = c.findings.FaultType = truth.phaseCode;
    c.line = synthesised_fault::LineModelOf(rec);
    c.paths.CfgPath = cfgPath;
    c.recording.StationName = rec.setup.station;
    c.results.Records.Summary.FaultTypeCode = truth.summaryCode;
    std::strncpy(c.results.Records.Summary.UnitName, line.name.c_str(),
                 sizeof c.results.Records.Summary.UnitName - 1);
}

struct Pair {
    std::unique_ptr<CFaultAnalyzer> local = std::make_unique<CFaultAnalyzer>();
    std::unique_ptr<CFaultAnalyzer> remote = std::make_unique<CFaultAnalyzer>();
    velkorn::sim::RecordingTruth truth;
};

inline void Build(Pair& pair, const velkorn::sim::SimSetup& setup, const std::string& localCfg,
                  const std::string& remoteCfg) {
    const velkorn::sim::Recording r = velkorn::sim::Synthesise(setup);
    pair.truth = r.truth;
    FillContext(*pair.local, r.local, r.truth.local, r.truth, localCfg, false, 0.0);
    FillContext(*pair.remote, r.remote, r.truth.remote, r.truth, remoteCfg, true,
                setup.remote.startOffsetMs * 1e-3);
    pair.local->findings.SingleEndDistance = static_cast<float>(r.truth.distanceKm);
    pair.remote->findings.SingleEndDistance = static_cast<float>(r.truth.lineLengthKm - r.truth.distanceKm);
}

}  // namespace synthesised
