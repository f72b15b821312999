// The COMTRADE data file (.dat) readers, ASCII and BINARY, and the caller's sample override.
#pragma once

#include <cstdint>
#include <string>

#include "comtrade/recording.h"
#include "velkorn.h"

namespace velkorn::comtrade {

// Loads the data file at datPath in the form the configuration's file type names (upper-cased
// in place): SampleTimes and every channel's Values (and Raw, when the recording's
// KeepRawSamples asks for it), SampleCount entries each, then
// the caller's sampleOverride arrays (null for none) over the Values. Reads the channel table,
// counts and TimeMultiplier of `recording`. 0, 1002 (file missing or short), 1003 (a line with
// too few fields, a status channel without its place), 1004 (memory) or -1 (another type).
int32_t ReadData(const std::string& datPath, const VelkornSampleOverride* sampleOverride,
                 Recording& recording);

// The two data file forms; same contract as ReadData.
int32_t ReadAsciiData(const std::string& datPath, const VelkornSampleOverride* sampleOverride,
                      Recording& recording);
int32_t ReadBinaryData(const std::string& datPath, const VelkornSampleOverride* sampleOverride,
                       Recording& recording);

// SampleTimes and every channel's Values (and Raw when kept), SampleCount entries each: 0 or
// 1004. The times read as 0; the samples only when the recording's storage is Cleared(): the
// reader writes every sample entry, or calls ClearUnreadSamples.
int32_t AllocateSampleArrays(Recording& recording);

// After a failed read: every channel's Values and Raw from entry `from` on set to 0, as in a
// fresh storage block (nothing to do for one).
void ClearUnreadSamples(Recording& recording, int32_t from);

// Replaces the loaded Values of `recording` by the caller's sampleOverride arrays (null: none).
void ApplySampleOverride(const VelkornSampleOverride* sampleOverride, Recording& recording);

}  // namespace velkorn::comtrade
