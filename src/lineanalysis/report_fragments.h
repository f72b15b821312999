// The report fragments every unit analysis shares: event time lines, the faulted phases and
// the RMS tables around the fault, with the summary and brief-record fields they fill.
#pragma once

#include <cstdint>

#include "analysis/analysis_results.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// The events of a fault's report; other kinds write nothing.
enum EventKind : int32_t {
    kFaultStart = 0,
    kSingleTrip = 2,   // protection trip of single phases (with their trip-phase bits)
    kThreeTrip = 3,    // protection trip of all three phases
    kBreakerTrip = 4,  // a breaker position change, or the fault end (trip-phase code 0)
    kReclosure = 6,
};

// The time line of an event at a position of a segment (its time kept inside the segment and the
// recording), with what the event sets: for the first fault's start the brief record's RET and
// the summary's trigger time, for a later fault's start its absolute time; for a breaker event
// the trip time and the trip phases; for a reclosure its delay from the breaker trip.
// Each event is also noted as data (results.Events), with the contact channel that gave it
// (-1 when none or several).
void ReportEventTime(const Recording& recording, Findings& findings, AnalysisResults& results,
                     int32_t segment, int32_t position, int32_t eventKind, int32_t tripPhases,
                     int32_t contact = -1);

// The fault end's line (format: the line analysis's or the two-phase analysis's, with the time of
// endSample, a sample of the recording) and its event as data.
void ReportFaultEndLine(const Recording& recording, const Findings& findings, AnalysisResults& results,
                        const char* format, int32_t segment, int64_t endSample);

// The first fault's phases (findings.FaultType) into the report, the summary and the brief record.
void ReportFaultPhases(const Findings& findings, AnalysisResults& results);
// A later fault's phases into the report and the summary.
void ReportRepeatedFaultPhases(const Findings& findings, AnalysisResults& results);

// The report's RMS tables around the fault in hand (before, at and after its start, or one cycle
// after it for a later fault) and the brief record's cycle blocks, from the RMS series of the
// segment in hand at the positions the tables show.
void ReportCycleValues(const SegmentWork& work, const LineModel& line, const Findings& findings,
                       AnalysisResults& results);

}  // namespace velkorn::lineanalysis
