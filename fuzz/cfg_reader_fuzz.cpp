// Configuration reader on arbitrary .CFG bytes (with the trigger time it parses at the end).
#include <cstddef>
#include <cstdint>

#include "comtrade/cfg_reader.h"
#include "comtrade/recording.h"
#include "comtrade/trigger_time.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Recording r;
    if (velkorn::comtrade::ReadConfiguration(WriteFuzzFile("R.CFG", data, size), r) == 0) {
        // What the later stages rely on: contiguous segments within the sample count.
        int32_t next = 0;
        for (int32_t j = 0; j < r.SegmentCount; ++j) {
            const SampleSegment& s = r.Segments[j];
            if (s.First != next || s.Count != s.Last - s.First + 1 || s.Count < 0) __builtin_trap();
            next = s.Last + 1;
        }
        if (next != r.SampleCount) __builtin_trap();
        // Whatever the trigger time holds, a shifted time is a date of the calendar.
        const VelkornRecordTime t = velkorn::comtrade::ShiftTime(r, static_cast<int32_t>(size) - 500);
        if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
            t.second > 59 || t.millisecond > 999)
            __builtin_trap();
    }
    return 0;
}
