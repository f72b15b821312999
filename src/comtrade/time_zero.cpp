// The absolute time of relative time 0 ms. Every relative time of the analyses is a data file
// time stamp, and COMTRADE counts those from the time line of the first sample: relative 0 is
// that time less the first sample's own stamp. For an ordinary file (first stamp 0) it is the
// first-sample time; for a recorder that writes trigger-relative stamps (negative before the
// trigger) it comes out as the trigger time.
#include "comtrade/time_arithmetic.h"
#include "comtrade/trigger_time.h"

namespace velkorn::comtrade {

PreciseTime TimeOfRelativeZero(const Recording& recording) {
    PreciseTime first;
    if (ParseTimeStamp(recording.StartTimeText, recording.RevisionYear, first.time, first.microsecond) != 0) {
        // Without a usable first-sample time the trigger time is the only absolute time there is.
        PreciseTime trigger;
        trigger.time = recording.TriggerTime;
        trigger.microsecond = recording.TriggerTimeWords[7];
        return trigger;
    }
    const double firstStampUs = recording.SampleTimes && recording.SampleCount > 0
                                    ? static_cast<double>(recording.SampleTimes[0])
                                    : 0.0;
    const int64_t offsetUs = StampOffsetUs(firstStampUs);
    // A first stamp of 0 leaves the time as the file writes it (no calendar normalisation).
    return offsetUs == 0 ? first : ShiftPreciseTime(first, -offsetUs);
}

double TriggerStampUs(const Recording& recording) {
    PreciseTime trigger;
    trigger.time = recording.TriggerTime;
    trigger.microsecond = recording.TriggerTimeWords[7];
    return static_cast<double>(MicrosecondsBetween(TimeOfRelativeZero(recording), trigger));
}

}  // namespace velkorn::comtrade
