// What a picture of a fault shows: the faulted unit's bus voltages and line currents (or the
// channels asked for) in primary values over the whole fault sequence, the status channels as
// lanes of steps, the sampling segments as recorded, and the marks of the events. Built from the
// analysis (records and findings) and the recording as the library reads it; drawn by svg_plot.
#pragma once

#include <string>
#include <vector>

#include "analysis_findings.h"
#include "analysis_run.h"
#include "picture_options.h"
#include "recording_data.h"

struct PlotPanel {
    std::string label;           // channel name (UTF-8)
    std::string unit;            // display unit, one for every panel of a quantity ("kV", "kA", "A")
    bool primary = true;         // false when no transformer ratio was found (secondary values)
    std::vector<double> values;  // one per FaultPicture::timesMs, in the display unit
};

// A status channel: its state at every sample of the window.
struct StatusLane {
    std::string label;  // channel name (UTF-8)
    std::vector<unsigned char> states;
};

// Samples [begin, end) of the window taken at one rate; sparse when a cycle holds too few of
// them to draw the wave as a line (drawn as its samples instead of ramps between them).
struct PlotSegment {
    size_t begin = 0, end = 0;
    int rate = 0;
    bool sparse = false;
};

struct PlotMark {
    std::string what;      // "fault start", "fault end", "protection trip (three-pole)", ...
    std::string cssClass;  // "fault-start", "fault-end", "trip", "breaker", "reclosure", "repeated"
    double timeMs = 0;
};

// A location method's distance over the located faults, on the picture's time axis: each point
// at the sample its one-cycle window ends at, NaN for a gap (no distance, or between faults).
struct DistanceTrace {
    std::string method;  // "A", "B", "C"
    std::vector<double> timesMs, km;
    // Each fault's averaged points (first and last time) and the distance they gave.
    struct Averaged {
        int fault = 0;
        double fromMs = 0, toMs = 0, km = 0;
    };
    std::vector<Averaged> averaged;
};

struct FaultPicture {
    std::string caption;          // station, unit, fault type, distance (UTF-8)
    double t0 = 0, t1 = 0;        // window, ms after time zero
    std::vector<double> timesMs;  // the samples of the window
    std::vector<PlotSegment> segments;
    std::vector<PlotPanel> panels;
    std::vector<StatusLane> lanes;
    std::vector<DistanceTrace> distances;  // the location methods' curves, inside the window
    double lineLengthKm = 0;               // the faulted unit's line, 0 when unknown
    std::vector<PlotMark> marks;           // inside the window
    std::vector<std::string> notes;        // what is not shown and why, and what looks wrong
};

// Fewer samples per cycle than this and a segment is drawn as its samples.
constexpr double kSparseSamplesPerCycle = 16;

// At most this many status lanes are drawn when the channels are not chosen.
constexpr size_t kMaxStatusLanes = 24;

// Of the status channels that change (0-based status indices, in channel order), those drawn:
// all of them up to kMaxStatusLanes; beyond that the contacts that gave the analysis's events
// first, then the others in channel order, the chosen ones in channel order.
std::vector<int> LanesToDraw(const std::vector<int>& changing, const AnalysisFindings& findings,
                             int analogCount);

// The unit of the recorder configuration that the analysis found faulted (by name), or null.
const UnitChannels* FaultedUnit(const AnalysisResult& result, const std::vector<UnitChannels>& units);

// The window a fault sequence needs: from two cycles before the first fault start to three
// cycles after the last event the analysis found (a reclosure onto the fault and the final
// trip included), within [first, last]. False when no fault was found.
bool FaultSequenceWindow(const AnalysisResult& result, const AnalysisFindings& findings, double cycleMs,
                         double first, double last, double& t0, double& t1);

// The location curves of the findings as traces on the time axis of w, the points in [t0, t1].
std::vector<DistanceTrace> DistanceTraces(const AnalysisFindings& findings, const Waveform& w, double t0,
                                          double t1);

// Builds the picture. Returns kExitDone, kExitUsage when the options ask for a window outside
// the recording or a channel it does not hold, kExitFailed when there is nothing to draw; the
// message in error.
int BuildFaultPicture(const AnalysisResult& result, const AnalysisFindings& findings,
                      const Waveform& waveform, const std::vector<UnitChannels>& units,
                      const PictureOptions& options, FaultPicture& picture, std::string& error);
