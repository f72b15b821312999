// The recording's trigger time and the absolute times derived from it.
#pragma once

#include <cstdint>

#include "comtrade/recording.h"
#include "comtrade/time_arithmetic.h"
#include "velkorn.h"

namespace velkorn::comtrade {

// TriggerTimeText (read with RevisionYear) into TriggerTime and TriggerTimeWords: 0, or 1 for
// a bad text (the fields read before the bad part are written all the same).
int32_t ParseTriggerTime(Recording& recording);

// TriggerTime + offsetMs on the civil calendar (the trigger's microseconds are not part of it).
VelkornRecordTime ShiftTime(const Recording& recording, int32_t offsetMs);

// Absolute time of relative time 0 ms: the first-sample time less the first sample's own
// time stamp (the trigger time when the first-sample time text is unusable). Reads
// StartTimeText, RevisionYear, SampleTimes and the trigger time.
PreciseTime TimeOfRelativeZero(const Recording& recording);

// The trigger as a data file time stamp (microseconds after relative time 0): 0 for a recorder
// that stamps from the trigger, the pre-trigger time for an ordinary file.
double TriggerStampUs(const Recording& recording);

}  // namespace velkorn::comtrade
