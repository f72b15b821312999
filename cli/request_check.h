// Refusals of what a request asks of a recording before and after its analysis: a unit the
// recorder configuration does not have, a location window beyond the samples or outside the
// fault. An answer computed from them would be wrong, so the tool gives none.
#pragma once

#include <string>
#include <vector>

#include "analysis_findings.h"
#include "analysis_run.h"

// The sample counts of the recording's segments (first sample, count), read with the recording.
struct RecordingFrame {
    struct Segment {
        int first = 0;
        int count = 0;
    };
    std::vector<Segment> segments;
};

// False with a message when --unit names a unit the recorder configuration does not have, or
// --window ends beyond the samples of every segment. A recording that does not open (or has no
// recorder configuration) passes: its analysis says what is wrong with it.
bool CheckRequestAgainstRecording(const std::string& cfgPath, const AnalysisOptions& options,
                                  RecordingFrame& frame, std::string& error);
// False with a message when --window reaches beyond the fault segment's samples or holds none
// of the fault (from its start to its end).
bool CheckWindowAgainstFault(const AnalysisOptions& options, const RecordingFrame& frame,
                             const FaultStory& story, std::string& error);
