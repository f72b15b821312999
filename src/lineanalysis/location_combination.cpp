#include "lineanalysis/location_combination.h"

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_quantities.h"

namespace velkorn::lineanalysis {

double CapacitanceFactor(int32_t faultType) {
    switch (faultType) {
        case 6:
        case 10:
        case 12:
            return 0.9;
        case 7:
        case 11:
        case 13:
            return 0.7;
        default:
            return 0.5;
    }
}

float CapacitanceCorrectedDistance(float distance, float lineLengthKm, double factor, float lineC1,
                                   float lineL1, double omega) {
    const double d = distance;
    const double f = d > 0.85 * lineLengthKm ? 0.8 : 1.0;
    const double charging = static_cast<double>(lineC1 * lineL1) * omega * omega * d * d;
    return ToSingle(d - f * factor * charging * d * 3.333333333333333e-07);
}

float CombinedDistance(bool ranB, float dB, bool ranA, float dA) {
    if (ranA && ranB && dA != 0.0f && dB != 0.0f) return (dA + dB) * 0.5f;
    if (ranA) return dA;
    if (ranB) return dB;
    return 0.0f;
}

void LocateWithChosenMethods(CFaultAnalyzer& a, int32_t segment, const MonitoredUnit& unit) {
    const bool correct = a.line.LineC1 != 0.0f && unit.capacitanceOff == 0;
    const double k = CapacitanceFactor(a.findings.FaultType);
    const auto corrected = [&](float d) {
        return correct ? CapacitanceCorrectedDistance(d, a.line.LineLengthKm, k, a.line.LineC1, a.line.LineL1,
                                                      a.line.Omega)
                       : d;
    };
    const bool ranB = a.options.FlagBit1 != 0, ranA = a.options.FlagBit10 != 0;
    float dB = 0.0f, dA = 0.0f;
    if (ranB) {
        a.LocateFaultB(segment);
        dB = corrected(a.findings.FaultDistance);
        a.findings.FaultDistance = dB;
        a.findings.DistanceMethodB = dB;
    }
    if (ranA) {
        a.LocateFaultA(segment);
        dA = corrected(a.findings.FaultDistance);
        a.findings.FaultDistance = dA;
        a.findings.DistanceMethodA = dA;
    }
    if (ranA || ranB) a.findings.FaultDistance = CombinedDistance(ranB, dB, ranA, dA);
}

}  // namespace velkorn::lineanalysis
