// First change of a status (binary) channel within a sampling segment.
#ifndef VELKORN_SIGNAL_STATUS_CHANGE_H
#define VELKORN_SIGNAL_STATUS_CHANGE_H

namespace velkorn::signal {

// Scans samples[0 .. count-1] (the segment's samples of one status channel) and returns the
// first position whose value, truncated toward zero to an i32, differs from referenceState.
// Returns 0 when none differs, and also when position 0 already differs (the change happened
// before the segment began): 0 means "no change within this segment". A value that has no i32
// truncation (NaN, or beyond the i32 range) counts as INT32_MIN, the x86 conversion result.
// count <= 0 returns 0.
int FindStatusChange(const float* samples, int count, int referenceState);

}  // namespace velkorn::signal

#endif
