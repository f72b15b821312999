#include "support/synthesised_fault.h"

#include <complex>
#include <memory>

#include "interface/fault_analyzer.h"

namespace synthesised_fault {

bool Prepare(CFaultAnalyzer& a, const velkorn::sim::Recording& r) {
    const velkorn::sim::RecorderData& rec = r.local;
    const velkorn::sim::RecordingTruth& t = r.truth;
    const int segment = t.local.inception.segment;
    if (segment < 0 || rec.units.empty()) return false;

    a.SegmentCount = static_cast<int32_t>(rec.segments.size());
    a.Segments = std::make_unique<SampleSegment[]>(rec.segments.size());
    int32_t first = 0;
    for (size_t j = 0; j < rec.segments.size(); ++j) {
        const int32_t count = rec.segments[j].count;
        a.Segments[j] = {static_cast<int32_t>(rec.segments[j].rateHz), count, first, first + count - 1};
        first += count;
    }
    const SampleSegment seg = a.Segments[segment];
    a.LineFrequency = static_cast<int32_t>(rec.frequencyHz);

    const velkorn::sim::VoltageGroupData& bus = rec.groups[0];
    const int channels[6] = {bus.channels[0],
                             bus.channels[1],
                             bus.channels[2],
                             rec.units[0].currentChannels[0],
                             rec.units[0].currentChannels[1],
                             rec.units[0].currentChannels[2]};
    const int slots[6] = {kUa, kUb, kUc, kIa, kIb, kIc};
    for (int s = 0; s < kSignalSlots; ++s) {
        a.SignalSamples[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.SignalRms[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.PhasorRe[s].assign(static_cast<size_t>(seg.Count), 0.0f);
        a.PhasorIm[s].assign(static_cast<size_t>(seg.Count), 0.0f);
    }
    for (int k = 0; k < 6; ++k) {
        if (channels[k] < 1 || channels[k] > static_cast<int>(rec.analog.size())) return false;
        const velkorn::sim::AnalogChannel& ch = rec.analog[static_cast<size_t>(channels[k] - 1)];
        const double toSecondary = rec.setup.primaryValues ? ch.secondary / ch.primary : 1.0;
        for (int32_t j = 0; j < seg.Count; ++j) {
            const double v = ch.raw[static_cast<size_t>(seg.First + j)] * ch.a + ch.b;
            a.SignalSamples[slots[k]][static_cast<size_t>(j)] = static_cast<float>(v * toSecondary);
        }
    }
    for (size_t j = 0; j < static_cast<size_t>(seg.Count); ++j) {
        a.SignalSamples[kU0sum][j] =
            a.SignalSamples[kUa][j] + a.SignalSamples[kUb][j] + a.SignalSamples[kUc][j];
        a.SignalSamples[kI0sum][j] =
            a.SignalSamples[kIa][j] + a.SignalSamples[kIb][j] + a.SignalSamples[kIc][j];
    }
    for (int s = 0; s < kSignalSlots; ++s)
        a.PhasorFilter(a.SignalSamples[s], a.PhasorRe[s], a.PhasorIm[s], segment);

    a.DisturbanceStart = t.local.inception.position > 0 ? t.local.inception.position - 1 : 0;
    a.FaultEnd = t.local.clear.segment == segment ? t.local.clear.position : seg.Count - 1;
    a.FaultType = t.phaseCode;

    a.VtRatio = static_cast<float>(t.vtRatio);
    a.CtRatio = static_cast<float>(t.ctRatio);
    a.ImpedanceRatio = a.VtRatio / a.CtRatio;
    a.LineR1 = static_cast<float>(t.z1PerKm.real());
    a.LineX1 = static_cast<float>(t.z1PerKm.imag());
    a.SecR1 = static_cast<float>(t.z1PerKm.real()) / a.ImpedanceRatio;
    a.SecX1 = static_cast<float>(t.z1PerKm.imag()) / a.ImpedanceRatio;
    a.SecR0 = static_cast<float>(t.z0PerKm.real()) / a.ImpedanceRatio;
    a.SecX0 = static_cast<float>(t.z0PerKm.imag()) / a.ImpedanceRatio;
    const std::complex<double> z1(a.SecR1, a.SecX1), z0(a.SecR0, a.SecX0);
    const std::complex<double> k0 = (z0 - z1) / (3.0 * z1);
    a.K0Re = static_cast<float>(k0.real());
    a.K0Im = static_cast<float>(k0.imag());
    a.LineLengthKm = static_cast<float>(t.lineLengthKm);
    a.LineLength = a.LineLengthKm;
    return true;
}

}  // namespace synthesised_fault
