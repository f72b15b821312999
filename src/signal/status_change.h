// Changes of a status (binary) channel within a sampling segment.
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

// The first position p >= from (and >= 1) at which the channel leaves its reference state: the
// value at p differs from referenceState while the value at p - 1 equals it (truncated as
// above). Returns 0 when there is none. Stepping from = p + 1 walks every departure of a
// channel that returns to its reference state in between, such as a command contact pulsed
// once per operation. For from <= 1 and a channel in its reference state at position 0 the
// answer is FindStatusChange's.
int FindStatusDeparture(const float* samples, int count, int referenceState, int from);

}  // namespace velkorn::signal

#endif
