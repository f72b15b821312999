// The analysis context: the one working object of a single-ended analysis call.
//
// Every export builds one context, stores its arguments in it, runs the pipeline stages on it
// (each stage is an operation below, defined in the file of its folder) and destroys it before
// returning. Members own their memory, so every path out of a call releases everything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/call_options.h"
#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "comtrade/time_arithmetic.h"
#include "config/recorder_config.h"
#include "velkorn.h"

class CFaultAnalyzer {
  public:
    CFaultAnalyzer();
    virtual ~CFaultAnalyzer();
    CFaultAnalyzer(const CFaultAnalyzer&) = delete;
    CFaultAnalyzer& operator=(const CFaultAnalyzer&) = delete;

    // ---- Options and progress (analysis/fault_analyzer.cpp) ----
    // Stores the export arguments: flags rule, window, override, search mode, paths.
    void StoreOptions(const AnalysisOptions& options);
    // Sends WM_ANALYSIS_PROGRESS with wParam and lParam to the progress target, if any.
    void SendProgress(uint32_t wParam, int32_t lParam) const;

    // ---- Companion file names (analysis/companion_paths.cpp) ----
    bool MakeCompanionPaths();

    // ---- COMTRADE input (comtrade/; adapters in analysis/input_stages.cpp) ----
    // Each passes CfgPath or DatPath, the SampleOverride and the recording to the reader of the
    // same name in comtrade/, which says what it reads and writes.
    int32_t ReadConfiguration();
    int32_t ReadData();
    // With the recorder configuration's UnitsPrescaled.
    void NormaliseChannelUnits();
    // Trigger time text to TriggerTime and TriggerTimeWords: 0, or 1 for a bad text.
    int32_t ParseTriggerTime();
    // ShiftedTime = TriggerTime + offsetMs, through the civil calendar; always 0.
    int32_t ShiftTime(int32_t offsetMs);
    // Absolute time of relative time 0 ms: the first-sample time less the first sample's own
    // time stamp (the trigger time when the first-sample time text is unusable).
    velkorn::comtrade::PreciseTime TimeOfRelativeZero() const;
    // The two data file forms; same contract as ReadData.
    int32_t ReadAsciiData();
    int32_t ReadBinaryData();
    // SampleTimes and every channel's Values (and Raw when kept), SampleCount entries each: 0 or
    // 1004.
    int32_t AllocateSampleArrays();
    // Replaces the loaded Values by the caller's SampleOverride arrays.
    void ApplySampleOverride();

    // ---- Recorder configuration (config/; adapters in analysis/input_stages.cpp) ----
    // Each passes InfPath or ExtPath, the recording (channel counts and table, Separator; the
    // readers write channel ratings and ratios) and the recorder configuration it fills.
    // 0 when a usable .inf configuration was read, 1 otherwise.
    int32_t ReadInfConfiguration();
    // 0 when a usable .ext configuration was read, otherwise its status code.
    int32_t ReadExtConfiguration();

    // ---- Report and analyses (driver/, lineanalysis/, twophase/) ----
    int32_t OpenReport(int32_t appendReport);

    // Sample access and phasors of one segment over the recording (lineanalysis/sample_access.h).
    // Channel is a 0-based position in Channels; a channel or segment that does not exist gives zeros.
    void CopySegmentSamples(ZeroedSeries& destination, int32_t channel, int32_t segment) const;
    int32_t FindStatusChange(int32_t channel, int32_t segment, int32_t referenceState) const;
    // The first position >= from of the segment at which the channel leaves referenceState, or 0.
    int32_t FindStatusDeparture(int32_t channel, int32_t segment, int32_t referenceState, int32_t from) const;
    // Time of a sample of the recording in ms (f32); samples outside the recording read as the
    // nearest one, and a recording without times as 0.
    float SampleTimeMs(int64_t sample) const;
    // Whole-segment phasor series of the segment's samples (lineanalysis/sample_access.h).
    void PhasorFilter(const ZeroedSeries& input, ZeroedSeries& re, ZeroedSeries& im, int32_t segment) const;
    // Phasors at positions start .. start+N only.
    void PhasorFilterAt(const ZeroedSeries& input, ZeroedSeries& re, ZeroedSeries& im, int32_t segment,
                        int32_t start) const;
    // Faulted phases from the superimposed currents of slots Ia..I0sum into FaultType, with the
    // phase-selection trace line (lineanalysis/phase_selection.h); its status.
    int32_t SelectFaultPhases(int32_t unitIndex, int32_t segment, int32_t start);

    // ---- Analysis driver (driver/) ----
    bool ScreenUnit(int32_t unitIndex);
    // Binds the unit's bus voltages and phase currents into BoundChannels.
    bool BindChannels(int32_t unitIndex);
    // The current jump of driver/current_jump.h; a change seen becomes the DisturbanceStart.
    float MeasureCurrentJump(int32_t sampleCount, int32_t samplesPerCycle, float threshold);
    int32_t AnalyseStartReason(int32_t unitIndex, int32_t noFault);
    int32_t ListStatusChanges();
    // The unit's voltage group: the first valid group with the unit's id, or null.
    VoltageGroup* FindVoltageGroup(const MonitoredUnit& unit);
    // Position in Channels of the status channel whose own number is the configured number
    // of a unit's status list entry, or -1.
    int32_t ResolveStatusChannel(int32_t configuredNumber) const;
    // The channel's value at sample 0 of the recording, truncated to an integer (0 if none).
    int32_t InitialStatusState(int32_t channel) const;

    // ---- Line fault analysis, fault end, report fragments (lineanalysis/) ----
    int32_t AnalyseLineUnit(int32_t unitIndex);
    // Binds the unit's channels (a line in the report when they are unusable), names the unit in
    // the summary and derives its line constants; null when the unit cannot be analysed.
    MonitoredUnit* PrepareUnitAnalysis(int32_t unitIndex);
    // Fault start in the segment, scanning from position `from` on; 0 for none
    // (lineanalysis/disturbance_start.h).
    int32_t DetectDisturbanceStart(int32_t segment, int32_t from = 0);
    // Fault end of the fault in hand into FaultEnd: 1, or 0 when none can be sought
    // (lineanalysis/fault_end.h).
    int32_t DetectFaultEnd(int32_t segment);
    void ReportEventTime(int32_t segment, int32_t position, int32_t eventKind, int32_t tripPhases);
    void ReportFaultPhases();
    void ReportRepeatedFaultPhases();
    // The report's cycle tables and the brief record's cycle blocks (lineanalysis/cycle_values.h).
    void ReportCycleValues();
    // The line model of the unit under analysis into line (lineanalysis/line_constants.h); the
    // located fault's LineLengthKm is kept.
    void ComputeLineConstants(const MonitoredUnit& unit, const VoltageGroup* bus);
    // Begins the segment, fills the eight signal slots from BoundChannels and filters them all
    // (lineanalysis/segment_signals.h).
    void FillSegmentSignals(int32_t segment);
    // RMS series of the eight slots and the four impedance magnitudes at positions 0 .. count-N-1.
    void FillRmsSeries(int32_t count, int32_t samplesPerCycle);
    // The nearest position of the segment in hand at which a phasor was formed (0 .. count-N-1).
    int32_t PhasorPosition(int64_t position) const;

    // ---- Fault location methods (lineanalysis/) ----
    // The fault in hand of the segment located by one method into FaultDistance, FaultVoltage
    // and FaultCurrent (lineanalysis/fault_location.h).
    void LocateFaultA(int32_t segment);
    void LocateFaultB(int32_t segment);
    // The methods the options choose, combined, into FaultDistance, DistanceMethodB and
    // DistanceMethodA (lineanalysis/location_combination.h).
    void LocateWithChosenMethods(int32_t segment, const MonitoredUnit& unit);

    // ---- Two-phase unit analysis (twophase/) ----
    // The analyses are functions of explicit parts in twophase/pair_analyses.h; the operations
    // below pass the context's parts in and store the results.
    // Pair phase selectors: segment, start position, missing-phase mask, rated current.
    using PairSelector = int32_t (CFaultAnalyzer::*)(int32_t, int32_t, uint16_t, float);
    int32_t AnalyseTwoPhaseUnit(int32_t unitIndex, PairSelector selector);
    int32_t SelectPairPhasesReturn(int32_t segment, int32_t start, uint16_t missingPhaseMask,
                                   float ratedCurrent);
    int32_t SelectPairPhasesDelta(int32_t segment, int32_t start, uint16_t missingPhaseMask,
                                  float ratedCurrent);
    // The driver's score of a two-phase unit; a change seen becomes the DisturbanceStart.
    float MeasurePairDisturbance(int32_t sampleCount, int32_t samplesPerCycle, float threshold,
                                 uint16_t presenceMask);
    // Fault start from the faulted unit's present currents; 0 for none (or no faulted unit).
    int32_t DetectPairDisturbanceStart(int32_t segment);
    // Voltages, present phase currents and the derived return current of a segment, filtered.
    void FillPairSegmentSignals(int32_t segment, uint16_t presence);
    // Method C on the fault in hand into FaultDistance; a fault it does not locate keeps it.
    void LocateFaultC(int32_t segment);

    // ---- Analysis driver over the units (driver/; the double-ended entry runs it too) ----
    int32_t AnalyseAllUnits();
    int32_t AnalyseUnit(int32_t unitIndex);

    // ---- Brief report (brief/) ----
    void WriteBriefReport();

    // ================= Parts =================
    // Each part has one owner: the stages that fill it are named beside it.

    CallOptions options;      // StoreOptions
    CompanionPaths paths;     // StoreOptions, MakeCompanionPaths
    Recording recording;      // the COMTRADE readers (comtrade/)
    RecorderConfig config;    // the .inf and .ext readers (config/)
    LineModel line;           // ComputeLineConstants, per analysed unit
    SegmentWork work;         // the segment signal and filter stages, per analysed segment
    Findings findings;        // the driver and the unit analyses
    AnalysisResults results;  // the records and the report stream

    FaultSummary& Summary() { return results.Records.Summary; }
    BriefReportRecord& Brief() { return results.Records.Brief; }
};
