// Transformer ratios and line constants of the unit under analysis: primary ohms are secondary
// ohms times VtRatio / CtRatio; the zero-sequence compensation factor K0 = (Z0 - Z1) / (3 Z1).
#include "lineanalysis/line_constants.h"

#include <cctype>
#include <cstring>

#include "signal/phasor_filter.h"

namespace {

// The read is bounded by capacity, so a unit field that fills its array without a terminator stays
// in bounds. Just text is upper-cased, so wanted must be given in capitals: "kV" matches "KV", but
// a trailing space makes the lengths differ and fails.
bool SameText(const char* text, size_t capacity, const char* wanted) {
    const size_t n = strnlen(text, capacity);
    if (n != std::strlen(wanted)) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != wanted[i]) return false;
    return true;
}

// Multiplier of a rating's unit text: mega and kilo prefixes, anything else is the base unit.
double VoltageFactor(const char* text, size_t capacity) {
    if (SameText(text, capacity, "MV")) return 1000000.0;
    if (SameText(text, capacity, "KV")) return 1000.0;
    return 1.0;
}

double CurrentFactor(const char* text, size_t capacity) {
    if (SameText(text, capacity, "MA")) return 1000000.0;
    if (SameText(text, capacity, "KA")) return 1000.0;
    return 1.0;
}

}  // namespace

namespace velkorn::lineanalysis {

LineModel DeriveLineModel(const MonitoredUnit& unit, const VoltageGroup* bus, float frequencyHz) {
    LineModel line;
    double vtPrimary = 1.0, vtSecondary = 1.0, k1 = 1.0, k2 = 1.0;
    // Without a bus all four values stay 1, which makes VtRatio 1 and ImpedanceRatio 1 / CtRatio.
    if (bus) {
        vtPrimary = bus->primary;
        vtSecondary = bus->secondary;
        k1 = VoltageFactor(bus->primaryUnit, sizeof(bus->primaryUnit));
        k2 = VoltageFactor(bus->secondaryUnit, sizeof(bus->secondaryUnit));
    }
    // The factors bring both ratings to the base unit before the division: 110 kV over 100 V gives
    // 1000 * 110 / 100 = 1100.
    line.VtRatio = static_cast<float>(k1 * vtPrimary / (k2 * vtSecondary));
    const double k3 = CurrentFactor(unit.ctPrimaryUnit, sizeof(unit.ctPrimaryUnit));
    const double k4 = CurrentFactor(unit.ctSecondaryUnit, sizeof(unit.ctSecondaryUnit));
    line.CtRatio = static_cast<float>(k3 * unit.ctPrimary / (k4 * unit.ctSecondary));
    // With VtRatio 1100 and a 600 A / 1 A current transformer this is 1.833, so 0.4 primary ohms
    // become about 0.218 secondary ohms.
    line.ImpedanceRatio = line.VtRatio / line.CtRatio;

    line.LineR1 = unit.r1;
    line.LineX1 = unit.x1;
    line.SecR1 = unit.r1 / line.ImpedanceRatio;
    line.SecX1 = unit.x1 / line.ImpedanceRatio;
    line.SecR0 = unit.r0 / line.ImpedanceRatio;
    line.SecX0 = unit.x0 / line.ImpedanceRatio;
    // The complex quotient is written out by multiplying with the conjugate of Z1, which leaves 3
    // |Z1|^2 as the common real divisor. Z1 = j0.4 and Z0 = j1.2 give 0.4 * 0.8 / 0.48 = 0.667 for
    // K0Re and 0 for K0Im.
    const float denominator = 3.0f * (line.SecR1 * line.SecR1 + line.SecX1 * line.SecX1);
    line.K0Re =
        (line.SecR1 * (line.SecR0 - line.SecR1) + line.SecX1 * (line.SecX0 - line.SecX1)) / denominator;
    line.K0Im =
        (line.SecR1 * (line.SecX0 - line.SecX1) - line.SecX1 * (line.SecR0 - line.SecR1)) / denominator;
    line.RatedSecondaryCurrent = unit.ctSecondary;

    line.LineC1 = unit.c1;
    // Must be set before LineL1, which divides by it; 50 Hz gives about 314.16 rad/s.
    line.Omega = velkorn::signal::kPi * (2.0 * frequencyHz);
    line.LineL1 = static_cast<float>(line.LineX1 / line.Omega);
    line.LineLength = unit.lengthKm;
    return line;
}

}  // namespace velkorn::lineanalysis

namespace velkorn::lineanalysis {

void ComputeLineConstants(const MonitoredUnit& unit, const VoltageGroup* bus, float frequencyHz,
                          LineModel& line) {
    // Saved first because the next assignment replaces the whole model, and DeriveLineModel does
    // not set this length.
    const float locatedLineLengthKm = line.LineLengthKm;
    line = DeriveLineModel(unit, bus, frequencyHz);
    line.LineLengthKm = locatedLineLengthKm;
}

}  // namespace velkorn::lineanalysis
