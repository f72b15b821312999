// The COMTRADE data file (.dat) readers, ASCII and BINARY, and the caller's sample override.
#pragma once

#include <cstdint>
#include <string>

#include "comtrade/recording.h"
#include "platform/file_part.h"
#include "velkorn.h"

namespace velkorn::comtrade {

// The analog values of a binary data file's records, little-endian: 16-bit integers (BINARY),
// 32-bit integers (BINARY32) or IEEE single-precision numbers (FLOAT32).
enum class BinaryValues { Int16, Int32, Float32 };

// Loads the data file at datPath (for a recording read from a combined file, its DataPart
// instead) in the form the configuration's file type names (upper-cased in place): ASCII,
// BINARY, BINARY32 or FLOAT32. Fills SampleTimes and every channel's Values (and Raw, when the
// recording's KeepRawSamples asks for it), SampleCount entries each, then
// the caller's sampleOverride arrays (null for none) over the Values. Reads the channel table,
// counts and TimeMultiplier of `recording`. 0, 1002 (file missing or short), 1003 (a line with
// too few fields, a status channel without its place), 1004 (memory) or -1 (another type).
int32_t ReadData(const FilePart& datPath, const VelkornSampleOverride* sampleOverride, Recording& recording);

// The data file forms; same contract as ReadData, for the file or part given.
int32_t ReadAsciiData(const FilePart& dat, const VelkornSampleOverride* sampleOverride, Recording& recording);
// A FLOAT32 value that is not finite loads as 0 (as a missing value); the Raw of a FLOAT32
// channel is its value rounded to the nearest integer (within the 32-bit range).
int32_t ReadBinaryData(const FilePart& dat, BinaryValues values, const VelkornSampleOverride* sampleOverride,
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
