// Symmetrical components of three phase phasor series, position by position.
//
// With the rotation operator a = -1/2 + j sqrt(3)/2 and the phase phasors Pa, Pb, Pc:
//   PositiveSequence: (Pa + a Pb + a^2 Pc) / 3
//   NegativeSequence: (Pa + a^2 Pb + a Pc) / 3
// computed in double, with 1/3 taken as the f32 constant 0.33333334, and stored as f32. The
// stored component is then referred to the requested phase (again in double from the stored
// f32 value, and stored as f32):
//   referencePhase 1 (A): unchanged
//   referencePhase 2 (B): positive sequence times a^2, negative sequence times a
//   referencePhase 3 (C): positive sequence times a,   negative sequence times a^2
//   any other value:      unchanged
// so that for a balanced set the result is the phasor of the reference phase itself.
//
// Positions 0 .. count-1 of the six inputs are read and the same positions of outRe/outIm
// written; count <= 0 writes nothing. Each output position depends only on the inputs at that
// position, so the outputs may be the same arrays as one phase's inputs.
#ifndef VELKORN_SIGNAL_SEQUENCE_COMPONENTS_H
#define VELKORN_SIGNAL_SEQUENCE_COMPONENTS_H

namespace velkorn::signal {

void PositiveSequence(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                      const float* cRe, const float* cIm, float* outRe, float* outIm, int count,
                      int referencePhase);

void NegativeSequence(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                      const float* cRe, const float* cIm, float* outRe, float* outIm, int count,
                      int referencePhase);

}  // namespace velkorn::signal

#endif
