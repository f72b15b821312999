// What the plot and html commands share: analyse the recording, read its waveforms and its
// units, and build the fault picture; the exit code says what went wrong.
#pragma once

#include <string>
#include <vector>

#include "fault_picture.h"
#include "phasor_diagram.h"
#include "picture_options.h"

struct PictureRun {
    AnalysisResult result;
    AnalysisFindings findings;
    PictureOptions options;
    std::vector<UnitChannels> units;
    FaultPicture picture;
    PhasorPicture phasors;  // the faulted unit's, empty without a fault or a unit
};

// Parses "REC.CFG -o FILE [--flags X] [--unit N] [--quiet] [--out DIR] [--from MS] [--to MS]
// [--whole] [--channels NAMES]" for command, runs everything and
// returns kExitDone, or prints the problem and returns the exit code. outPath receives FILE.
int RunPicture(const char* command, int argc, char** argv, PictureRun& run, std::string& outPath);
// Writes text to path; false with a message on stderr.
bool WriteOutputFile(const char* command, const std::string& path, const std::string& text);
