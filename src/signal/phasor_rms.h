// RMS value of a sinusoid from its peak-value phasor.
#ifndef VELKORN_SIGNAL_PHASOR_RMS_H
#define VELKORN_SIGNAL_PHASOR_RMS_H

namespace velkorn::signal {

// sqrt((re[p]^2 + im[p]^2) * 0.5), computed in double and returned as f32. Reads only
// re[position] and im[position].
float PhasorRms(const float* re, const float* im, int position);

}  // namespace velkorn::signal

#endif
