// The line model of the unit under analysis: transformer ratios, sequence impedances per km
// (primary and secondary), the zero-sequence compensation factor, the capacitance correction's
// inductance and angular frequency, and the line length. Derived once per analysed unit by
// velkorn::lineanalysis::DeriveLineModel.
#pragma once

struct LineModel {
    float VtRatio = 0.0f;
    float CtRatio = 0.0f;
    float ImpedanceRatio = 0.0f;                                   // VtRatio / CtRatio
    float LineR1 = 0.0f, LineX1 = 0.0f;                            // primary ohms per km
    float SecR1 = 0.0f, SecX1 = 0.0f, SecR0 = 0.0f, SecX0 = 0.0f;  // secondary ohms per km
    float K0Re = 0.0f, K0Im = 0.0f;  // zero-sequence compensation (Z0 - Z1) / (3 Z1)
    float RatedSecondaryCurrent = 0.0f;
    float LineC1 = 0.0f;
    float LineL1 = 0.0f;        // positive-sequence inductance per km
    double Omega = 0.0;         // angular frequency of the capacitance correction
    float LineLength = 0.0f;    // the unit's length
    float LineLengthKm = 0.0f;  // the length the located fault's distance is judged against
};
