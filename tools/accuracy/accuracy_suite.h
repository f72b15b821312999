// The end-to-end accuracy suite: recordings of known faults synthesised, analysed through the
// library's exports exactly as a host program calls them, and the answers compared with the
// truth (faulted unit, fault type, start and duration, distance).
#pragma once

#include <string>
#include <vector>

#include "sim/setup.h"
#include "velkorn.h"

namespace velkorn::accuracy {

struct AccuracyCase {
    std::string group;  // the table the case belongs to
    std::string label;  // e.g. "AN 50% of 100 km"
    sim::SimSetup setup;
    int flags = 0x10;  // location methods
};

struct AccuracyResult {
    AccuracyCase input;
    int status = -1;
    std::string expectedUnit, foundUnit;
    int expectedType = 0, foundType = 0;
    double lineKm = 0, trueKm = 0, foundKm = 0;
    double startErrorMs = 0;               // reported fault start minus the true inception
    double durationErrorMs = 0;            // reported duration minus the true one (inception to clearing)
    VelkornLocationEstimates estimates{};  // the location estimates beside the distance
    bool unitOk() const { return status == 0 && foundUnit == expectedUnit; }
    bool typeOk() const { return status == 0 && foundType == expectedType; }
    double errorKm() const { return foundKm - trueKm; }
    double errorPercentOfLine() const { return lineKm > 0 ? 100.0 * errorKm() / lineKm : 0.0; }
};

// Synthesises the case into workDir and analyses it.
AccuracyResult RunCase(const AccuracyCase& c, const std::string& workDir);

// The standard grid: bolted faults of every type at 10, 50, 90 % of 20, 100, 300 km lines;
// fault resistance 5, 20, 50 Ω on single-phase and two-phase-to-ground faults by both methods
// and their average, with equal and unequal source angles; bolted faults of every type on a
// loaded 60 Hz system at 1920, 1000 and 4000 Hz; DC offset and 1 % noise.
std::vector<AccuracyCase> StandardGrid();

// A summary table in Markdown: cases, correct units and types, distance errors by group.
std::string FormatSummary(const std::vector<AccuracyResult>& results);

// The location estimates' grid: AN, BC and ABC faults at 5 to 95 % of 100 and 300 km lines,
// fault resistance 5 to 200 ohms, load angle -30 to +30 degrees, sources whose impedance angles
// differ from the line's, both methods chosen (A, B, A+B beside the compensated estimate), the far
// end recorded 7 ms later on its own clock (the two-ended estimate).
// `positions` fault positions per line (10: 5, 15, ... 95 %).
std::vector<AccuracyCase> EstimateGrid(int positions = 10);

// The location estimates of three-phase lines recorded on two phase currents: AB faults with the
// current of phase C not recorded and BC faults without phase A's, at 5 to 95 % of a 100 km line
// described as a kind-8 unit of the .ext file, fault resistance 5 to 200 ohms, load angle -30 to
// +30 degrees, the sources of EstimateGrid (C beside the compensated and minimax estimates).
std::vector<AccuracyCase> TwoPhaseEstimateGrid(int positions = 10);

// The estimate of a method in a result, if it gave a distance.
const VelkornLocationEstimate* EstimateOf(const AccuracyResult& r, const char* method);

// Markdown tables of the estimates: per fault resistance and per load angle the median, 90th
// percentile and worst absolute error in % of the line length for each method, and the bands'
// coverage of the true distance and their median width.
std::string FormatEstimateTables(const std::vector<AccuracyResult>& results);
// The same for the methods named (in this order).
std::string FormatEstimateTables(const std::vector<AccuracyResult>& results,
                                 const std::vector<std::string>& methods);

}  // namespace velkorn::accuracy
