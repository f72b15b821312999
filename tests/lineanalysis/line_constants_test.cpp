/*
 * Checks how the rating plates and per-kilometre impedances of a line become the model that the
 * location methods work with. A fixture supplies the unit and its voltage group, DeriveLineModel
 * turns them into a model, and the expected figures are recomputed by hand beside it. The last
 * test runs ComputeLineConstants on a context's existing model, where the derived fields are
 * replaced and the located length survives.
 */
#include "lineanalysis/line_constants.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

#include "analysis/fault_analyzer.h"

namespace {

using velkorn::lineanalysis::DeriveLineModel;

// A 220 kV line: CT 1.2 kA / 1 A, VT 220 kV / 100 V, 0.03 + j0.4 and 0.3 + j1.2 ohm/km primary.
struct Line {
    MonitoredUnit unit;
    VoltageGroup bus;
    Line() {
        unit.ctPrimary = 1.2f;
        std::strcpy(unit.ctPrimaryUnit, "kA");
        unit.ctSecondary = 1.0f;
        std::strcpy(unit.ctSecondaryUnit, "A");
        unit.r1 = 0.03f;
        unit.x1 = 0.40f;
        unit.r0 = 0.30f;
        unit.x0 = 1.20f;
        unit.c1 = 0.0087f;
        unit.lengthKm = 120.0f;
        bus.primary = 220.0;
        std::strcpy(bus.primaryUnit, "KV");
        bus.secondary = 100.0;
        std::strcpy(bus.secondaryUnit, "V");
    }
};

TEST(LineConstantsTest, RatiosSecondaryImpedancesAndCompensationFactor) {
    const Line l;
    // The kA and KV texts must scale before dividing: 220 * 1000 / 100 = 2200 and 1.2 * 1000 / 1 =
    // 1200.
    const LineModel m = DeriveLineModel(l.unit, &l.bus, velkorn::signal::kNominalFrequency);
    EXPECT_FLOAT_EQ(m.VtRatio, 2200.0f);
    EXPECT_FLOAT_EQ(m.CtRatio, 1200.0f);
    EXPECT_FLOAT_EQ(m.ImpedanceRatio, 2200.0f / 1200.0f);
    EXPECT_FLOAT_EQ(m.LineR1, 0.03f);
    EXPECT_FLOAT_EQ(m.LineX1, 0.40f);
    // Secondary ohms: primary ohms times CtRatio / VtRatio.
    EXPECT_NEAR(m.SecR1, 0.03 * 1200.0 / 2200.0, 1e-7);
    EXPECT_NEAR(m.SecX1, 0.40 * 1200.0 / 2200.0, 1e-7);
    EXPECT_NEAR(m.SecR0, 0.30 * 1200.0 / 2200.0, 1e-7);
    EXPECT_NEAR(m.SecX0, 1.20 * 1200.0 / 2200.0, 1e-6);
    // K0 = (Z0 - Z1) / (3 Z1) is a ratio of impedances: the same in primary and secondary ohms.
    const std::complex<double> z1(0.03, 0.40), z0(0.30, 1.20);
    // (0.27 + j0.80) / (0.09 + j1.20) gives about 0.680 - j0.174.
    const std::complex<double> k0 = (z0 - z1) / (3.0 * z1);
    EXPECT_NEAR(m.K0Re, k0.real(), 1e-5);
    EXPECT_NEAR(m.K0Im, k0.imag(), 1e-5);
    EXPECT_FLOAT_EQ(m.RatedSecondaryCurrent, 1.0f);
    // The capacitance correction's constants: L1 = X1 / (100 pi) at omega = 100 pi.
    EXPECT_FLOAT_EQ(m.LineC1, 0.0087f);
    EXPECT_NEAR(m.Omega, 314.159265, 1e-4);
    EXPECT_NEAR(m.LineL1, 0.40 / 314.159265, 1e-8);
    EXPECT_FLOAT_EQ(m.LineLength, 120.0f);
    EXPECT_EQ(m.LineLengthKm, 0.0f);  // set only when a fault is located
}

TEST(LineConstantsTest, UnitTextsScaleTheRatingsAndNoBusMeansRatioOne) {
    Line l;
    // Lower case must read as mega: 0.22 * 1000000 / 100 is again 2200.
    std::strcpy(l.bus.primaryUnit, "mv");  // 0.22 MV / 100 V
    l.bus.primary = 0.22;
    std::strcpy(l.unit.ctPrimaryUnit, "A");  // 1200 A / 1 A
    l.unit.ctPrimary = 1200.0f;
    const LineModel scaled = DeriveLineModel(l.unit, &l.bus, velkorn::signal::kNominalFrequency);
    EXPECT_FLOAT_EQ(scaled.VtRatio, 2200.0f);
    EXPECT_FLOAT_EQ(scaled.CtRatio, 1200.0f);

    // Without a voltage group the VT ratio falls back to 1 while the CT ratio still applies, so
    // SecX1 is 0.40 * 1200 = 480.
    const LineModel noBus = DeriveLineModel(l.unit, nullptr, velkorn::signal::kNominalFrequency);
    EXPECT_FLOAT_EQ(noBus.VtRatio, 1.0f);
    EXPECT_FLOAT_EQ(noBus.SecX1, 0.40f * 1200.0f);
}

TEST(LineConstantsTest, TheContextsOperationStoresTheDerivedModelAndKeepsTheLocatedLength) {
    const Line l;
    CFaultAnalyzer a;
    // Two markers: 42 must outlive the call, the impossible reactance of -1 must not.
    a.line.LineLengthKm = 42.0f;
    a.line.SecX1 = -1.0f;
    velkorn::lineanalysis::ComputeLineConstants(l.unit, &l.bus, velkorn::signal::kNominalFrequency, a.line);
    const LineModel m = DeriveLineModel(l.unit, &l.bus, velkorn::signal::kNominalFrequency);
    // Exact comparison holds because both calls derive from the same inputs.
    EXPECT_EQ(a.line.SecX1, m.SecX1);
    EXPECT_EQ(a.line.K0Re, m.K0Re);
    EXPECT_EQ(a.line.LineLength, m.LineLength);
    EXPECT_EQ(a.line.LineLengthKm, 42.0f);
}

}  // namespace
