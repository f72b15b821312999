// What a picture of a fault shows: the faulted unit's bus voltages and line currents in primary
// values over a window around the first fault, and the marks of its events. Built from the
// analysis (records and findings) and the recording as the library reads it; drawn by svg_plot.
#pragma once

#include <string>
#include <vector>

#include "analysis_findings.h"
#include "analysis_run.h"
#include "recording_data.h"

struct PlotPanel {
    std::string label;    // channel name (UTF-8)
    std::string unit;     // axis unit: "kV", "A" or "kA"
    bool primary = true;  // false when no transformer ratio was found (secondary values)
    std::vector<double> timesMs;
    std::vector<double> values;  // in the axis unit
};

struct PlotMark {
    std::string what;      // "fault start", "fault end", "breaker trip", ...
    std::string cssClass;  // "fault-start", "fault-end", "trip", "breaker", "reclosure", "repeated"
    double timeMs = 0;
};

struct FaultPicture {
    std::string caption;    // station, unit, fault type, distance (UTF-8)
    double t0 = 0, t1 = 0;  // window, ms after time zero
    std::vector<PlotPanel> panels;
    std::vector<PlotMark> marks;     // inside the window
    std::vector<std::string> notes;  // what is not shown, and why
};

// The unit of the recorder configuration that the analysis found faulted (by name), or null.
const UnitChannels* FaultedUnit(const AnalysisResult& result, const std::vector<UnitChannels>& units);

// False with a message when there is nothing to draw.
bool BuildFaultPicture(const AnalysisResult& result, const AnalysisFindings& findings,
                       const Waveform& waveform, const std::vector<UnitChannels>& units,
                       FaultPicture& picture, std::string& error);
