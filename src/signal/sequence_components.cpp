/*
 * Both entry points share one loop and differ only in the sign they pass and the rotation each
 * reference phase selects. At each position the loop forms the component, rounds it to f32 and
 * then turns those rounded values, so moving the rounding can change the output bits. Nothing
 * carries over between positions.
 */
#include "signal/sequence_components.h"

#include <cmath>

namespace velkorn::signal {
namespace {

enum class Rotation { kNone, kA, kA2 };  // multiply by 1, by a, by a^2

// One third as the system's f32 constant.
constexpr float kOneThird = 0.33333334f;

// sequenceSign +1: positive sequence (Pa + a Pb + a^2 Pc); -1: negative (Pa + a^2 Pb + a Pc).
// Swapping a and a^2 only flips the sign of every sqrt(3)/2 term.
void Sequence(const float* aRe, const float* aIm, const float* bRe, const float* bIm, const float* cRe,
              const float* cIm, float* outRe, float* outIm, int count, double sequenceSign,
              Rotation rotation) {
    const double h = std::sqrt(3.0) / 2.0;
    // hs carries the sequence sign; h stays positive because the later turn by a or a^2 is the
    // same for both sequences.
    const double hs = h * sequenceSign;
    for (int p = 0; p < count; ++p) {
        // All six inputs are read before either store, which is what lets an output array also be
        // an input.
        const double are = aRe[p], aim = aIm[p];
        const double bre = bRe[p], bim = bIm[p];
        const double cre = cRe[p], cim = cIm[p];
        // Pa = 1, Pb = -0.5 - 0.866j, Pc = -0.5 + 0.866j: sign +1 gives (1 + 0.25 + 0.75 + 0.25 +
        // 0.75) / 3 = 1, sign -1 gives 0.
        const float re = static_cast<float>((are - 0.5 * bre - hs * bim - 0.5 * cre + hs * cim) * kOneThird);
        const float im = static_cast<float>((aim - 0.5 * bim + hs * bre - 0.5 * cim - hs * cre) * kOneThird);
        const double r = re, i = im;
        switch (rotation) {
            case Rotation::kNone:
                outRe[p] = re;
                outIm[p] = im;
                break;
            case Rotation::kA:
                outRe[p] = static_cast<float>(-0.5 * r - h * i);
                outIm[p] = static_cast<float>(h * r - 0.5 * i);
                break;
            case Rotation::kA2:
                outRe[p] = static_cast<float>(-0.5 * r + h * i);
                outIm[p] = static_cast<float>(-h * r - 0.5 * i);
                break;
        }
    }
}

}  // namespace

void PositiveSequence(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                      const float* cRe, const float* cIm, float* outRe, float* outIm, int count,
                      int referencePhase) {
    // In a balanced positive set Pb = a^2 Pa and Pc = a Pa, hence a^2 for phase 2.
    const Rotation rotation = referencePhase == 2   ? Rotation::kA2
                              : referencePhase == 3 ? Rotation::kA
                                                    : Rotation::kNone;
    Sequence(aRe, aIm, bRe, bIm, cRe, cIm, outRe, outIm, count, 1.0, rotation);
}

void NegativeSequence(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                      const float* cRe, const float* cIm, float* outRe, float* outIm, int count,
                      int referencePhase) {
    // In a balanced negative set Pb = a Pa and Pc = a^2 Pa, so the rotations trade places.
    const Rotation rotation = referencePhase == 2   ? Rotation::kA
                              : referencePhase == 3 ? Rotation::kA2
                                                    : Rotation::kNone;
    Sequence(aRe, aIm, bRe, bIm, cRe, cIm, outRe, outIm, count, -1.0, rotation);
}

}  // namespace velkorn::signal
