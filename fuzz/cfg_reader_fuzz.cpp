// Configuration reader on arbitrary .CFG bytes (with the trigger time it parses at the end).
#include <cstddef>
#include <cstdint>

#include "analysis/fault_analyzer.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFaultAnalyzer a;
    a.paths.CfgPath = WriteFuzzFile("R.CFG", data, size);
    if (a.ReadConfiguration() == 0) {
        // What the later stages rely on: contiguous segments within the sample count.
        int32_t next = 0;
        for (int32_t j = 0; j < a.recording.SegmentCount; ++j) {
            const SampleSegment& s = a.recording.Segments[j];
            if (s.First != next || s.Count != s.Last - s.First + 1 || s.Count < 0) __builtin_trap();
            next = s.Last + 1;
        }
        if (next != a.recording.SampleCount) __builtin_trap();
        a.ShiftTime(static_cast<int32_t>(size) - 500);
    }
    return 0;
}
