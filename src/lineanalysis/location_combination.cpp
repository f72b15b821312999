#include "lineanalysis/location_combination.h"

#include "interface/fault_analyzer.h"
#include "lineanalysis/location_quantities.h"

namespace velkorn::location {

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
    const bool correct = a.LineC1 != 0.0f && unit.capacitanceOff == 0;
    const double k = CapacitanceFactor(a.FaultType);
    const auto corrected = [&](float d) {
        return correct ? CapacitanceCorrectedDistance(d, a.LineLengthKm, k, a.LineC1, a.LineL1, a.Omega) : d;
    };
    const bool ranB = a.FlagBit1 != 0, ranA = a.FlagBit10 != 0;
    float dB = 0.0f, dA = 0.0f;
    if (ranB) {
        a.LocateFaultB(segment);
        dB = corrected(a.FaultDistance);
        a.FaultDistance = dB;
        a.DistanceMethodB = dB;
    }
    if (ranA) {
        a.LocateFaultA(segment);
        dA = corrected(a.FaultDistance);
        a.FaultDistance = dA;
        a.DistanceMethodA = dA;
    }
    if (ranA || ranB) a.FaultDistance = CombinedDistance(ranB, dB, ranA, dA);
}

}  // namespace velkorn::location
