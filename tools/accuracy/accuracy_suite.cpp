/*
 * Builds grids of simulated faults, runs the analysis on each one and tabulates how far its
 * answers lie from the simulated truth. The grid functions return plain lists of cases; RunCase
 * writes a case's recording to disk, calls the library on that file and stores truth and answer
 * together; the formatters turn the results into Markdown tables. Each result carries its whole
 * input case, because the formatters take group name, fault resistance and load angle from there.
 * RunCase uses the fixed base name CASE, so runs that overlap in time need separate work
 * directories.
 */
#include "accuracy/accuracy_suite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "sim/recording.h"
#include "velkorn.h"

namespace velkorn::accuracy {

namespace {

// The record fields the suite reads, at their offsets in the brief record.
constexpr size_t kBriefRet = 365;
// Eight bytes after the previous offset, so the two doubles lie next to each other in the record.
constexpr size_t kBriefDuration = 373;

// Copies the bytes instead of casting the pointer: the offsets 365 and 373 are not multiples of
// eight, and a direct load of a double there would be misaligned.
double ReadDouble(const unsigned char* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rounds to whole percent for labels only: 0.375 of a line may read as 38%, while the simulated
// distance keeps the exact fraction.
std::string Percent(double fraction) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f%%", fraction * 100.0);
    return b;
}

std::string Km(double km) {
    char b[32];
    std::snprintf(b, sizeof b, "%g km", km);
    return b;
}

const sim::FaultType kAllTypes[] = {
    sim::FaultType::AN, sim::FaultType::BN,  sim::FaultType::CN,  sim::FaultType::AB,  sim::FaultType::BC,
    sim::FaultType::CA, sim::FaultType::ABN, sim::FaultType::BCN, sim::FaultType::CAN, sim::FaultType::ABC};

// Common starting point of the grids; a caller changes single fields afterwards, and whatever is
// set nowhere keeps the simulator's defaults.
sim::SimSetup BaseSetup(double lineKm) {
    sim::SimSetup s;
    s.system.line.lengthKm = lineKm;
    // A second line on the bus, so that the search must pick the faulted one.
    sim::FeederSpec feeder;
    feeder.line.name = "L2";
    feeder.line.lengthKm = 40.0;
    s.system.feeders.push_back(feeder);
    s.recorder.segments = {sim::RateSegment{2000.0, 0}};
    return s;
}

// A case of the estimates' grids: the fault at fraction `at` of the line, sources of lower X/R
// than the line's (85.7 degrees): 78.7 and 63.4 degrees, the remote EMF at -load degrees.
AccuracyCase EstimateCase(double length, sim::FaultType type, double rf, double load, double at) {
    AccuracyCase c;
    c.setup = BaseSetup(length);
    c.setup.system.local.r1 = 3.0;
    c.setup.system.local.x1 = 15.0;
    c.setup.system.remote.r1 = 6.0;
    c.setup.system.remote.x1 = 12.0;
    c.setup.system.remote.emfPu = 1.0;
    // FormatEstimateTables negates this angle again to name its load rows, so the two signs must
    // change together. The double negation also turns a load of 0 back into +0, which prints as
    // "load +0°".
    c.setup.system.remote.angleDeg = -load;
    c.setup.fault.type = type;
    c.setup.fault.distanceKm = at * length;
    c.setup.fault.resistanceOhm = rf;
    char group[64], label[96];
    std::snprintf(group, sizeof group, "Rf %g ohm, load %+g deg", rf, load);
    std::snprintf(label, sizeof label, "%s %s of %s", sim::FaultTypeName(type), Percent(at).c_str(),
                  Km(length).c_str());
    c.group = group;
    c.label = label;
    return c;
}

}  // namespace

// Keeps the library's status in the result and goes on reading the answers whatever it is, so a
// caller has to look at status itself.
AccuracyResult RunCase(const AccuracyCase& c, const std::string& workDir) {
    AccuracyResult r;
    r.input = c;
    const sim::RecordingTruth truth = sim::WriteRecording(c.setup, workDir, "CASE");
    r.expectedUnit = truth.faultedUnitName;
    r.expectedType = truth.summaryCode;
    r.lineKm = truth.lineLengthKm;
    r.trueKm = truth.distanceKm;

    const std::string cfg = workDir + "/CASE.CFG";
    VelkornFaultSummary summary;
    unsigned char brief[VELKORN_BRIEF_RECORD_SIZE];
    // Zeroed first, so that a call which leaves the summary untouched reads as an empty unit name
    // and distance 0.
    std::memset(&summary, 0, sizeof summary);
    r.status =
        AnalysisCOMTRADE_Estimates(cfg.c_str(), &summary, c.flags, 0, 0, 0, 0, brief, nullptr, &r.estimates);
    // With the far end recorded, the two-ended estimate joins the single-ended ones.
    if (c.setup.remote.enabled && r.estimates.count < VELKORN_ESTIMATE_CAPACITY) {
        // A summary of its own, so that the two-ended call cannot replace the single-ended unit,
        // type and distance read further down.
        VelkornFaultSummary pair;
        VelkornLocationEstimates twoEnded;
        const std::string remoteCfg = workDir + "/CASE_B.CFG";
        DoubleSideAna_Estimates(cfg.c_str(), remoteCfg.c_str(), &pair, &twoEnded);
        // Takes the first two-ended estimate and appends it behind the single-ended ones; the
        // capacity test above guarantees the slot. EstimateOf later finds it by method name, so
        // its position does not matter.
        if (twoEnded.count > 0) r.estimates.estimates[r.estimates.count++] = twoEnded.estimates[0];
    }
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // still read correctly.
    r.foundUnit.assign(summary.UnitName, strnlen(summary.UnitName, sizeof summary.UnitName));
    r.foundType = summary.FaultTypeCode;
    r.foundKm = summary.Distance;
    // The truth is in seconds and the record in milliseconds. Both errors keep their sign: a start
    // found at 101.5 ms for an inception at 0.1 s gives +1.5.
    const double trueStartMs = truth.times.inception * 1000.0;
    const double trueDurationMs = (truth.times.clear - truth.times.inception) * 1000.0;
    r.startErrorMs = ReadDouble(brief + kBriefRet) - trueStartMs;
    r.durationErrorMs = ReadDouble(brief + kBriefDuration) - trueDurationMs;
    return r;
}

// Gives 224 cases in 12 groups: 90 bolted, 36 with fault resistance, 90 at 60 Hz and 8 with DC
// offset or noise. The group string is the key by which FormatSummary forms its rows, so cases
// meant for one row need exactly the same text.
std::vector<AccuracyCase> StandardGrid() {
    std::vector<AccuracyCase> grid;
    // Bolted faults of every type along lines of three lengths, default method.
    for (double length : {20.0, 100.0, 300.0}) {
        for (double at : {0.1, 0.5, 0.9}) {
            for (sim::FaultType type : kAllTypes) {
                AccuracyCase c;
                c.group = "bolted, default method";
                c.setup = BaseSetup(length);
                c.setup.fault.type = type;
                c.setup.fault.distanceKm = at * length;
                c.label = std::string(sim::FaultTypeName(type)) + " " + Percent(at) + " of " + Km(length);
                grid.push_back(c);
            }
        }
    }
    // Fault resistance on ground faults, each method alone and both averaged, with sources of
    // equal and of unequal impedance angles.
    for (bool unequalAngles : {false, true}) {
        for (double rf : {5.0, 20.0, 50.0}) {
            for (sim::FaultType type : {sim::FaultType::AN, sim::FaultType::ABN}) {
                for (int flags : {0x10, 0x1, 0x11}) {
                    AccuracyCase c;
                    // Type and resistance stay out of the group name, so each combination of
                    // method and source angles gathers six cases: three resistances times two
                    // fault types.
                    c.group = std::string("fault resistance, ") + (unequalAngles ? "unequal" : "equal") +
                              " source angles, " +
                              (flags == 0x10  ? "method A"
                               : flags == 0x1 ? "method B"
                                              : "A+B");
                    c.setup = BaseSetup(100.0);
                    if (unequalAngles) {
                        c.setup.system.remote.r1 = 8.0;  // remote source of a much lower X/R
                        c.setup.system.remote.x1 = 10.0;
                    } else {
                        // Both sources with the line's impedance angle.
                        c.setup.system.local.r1 = 0.9;
                        // 12 / 0.9 and 18 / 1.35 are both 13.33, an angle of 85.7 degrees.
                        // Changing one of the four values alone would make the group's "equal"
                        // untrue.
                        c.setup.system.local.x1 = 12.0;
                        c.setup.system.remote.r1 = 1.35;
                        c.setup.system.remote.x1 = 18.0;
                    }
                    c.setup.fault.type = type;
                    c.setup.fault.distanceKm = 50.0;
                    c.setup.fault.resistanceOhm = rf;
                    c.flags = flags;
                    char label[64];
                    std::snprintf(label, sizeof label, "%s %g ohm at 50 km", sim::FaultTypeName(type), rf);
                    c.label = label;
                    grid.push_back(c);
                }
            }
        }
    }
    // Bolted faults of every type on a 60 Hz system with more load (the remote EMF at -20
    // degrees), at a rate of whole cycles and at two of fractional ones.
    for (double rate : {1920.0, 1000.0, 4000.0}) {
        // Named once per rate, so each rate gets its own row: 1920 Hz gives 32.00 samples per
        // cycle, 1000 Hz 16.67 and 4000 Hz 66.67.
        char group[80];
        std::snprintf(group, sizeof group, "bolted, 60 Hz at %g Hz (%.2f samples per cycle)", rate,
                      rate / 60.0);
        for (double at : {0.1, 0.5, 0.9}) {
            for (sim::FaultType type : kAllTypes) {
                AccuracyCase c;
                c.group = group;
                c.setup = BaseSetup(100.0);
                c.setup.system.frequencyHz = 60.0;
                c.setup.system.remote.angleDeg = -20.0;
                // Replaces the 2000 Hz segment from BaseSetup rather than adding a second one.
                c.setup.recorder.segments = {sim::RateSegment{rate, 0}};
                c.setup.fault.type = type;
                c.setup.fault.distanceKm = at * 100.0;
                c.label = std::string(sim::FaultTypeName(type)) + " " + Percent(at) + " of " + Km(100.0);
                grid.push_back(c);
            }
        }
    }
    // Decaying DC offset (inception at a voltage zero) and 1 % measurement noise.
    for (sim::FaultType type :
         {sim::FaultType::AN, sim::FaultType::BC, sim::FaultType::ABN, sim::FaultType::ABC}) {
        AccuracyCase dc;
        dc.group = "full DC offset";
        dc.setup = BaseSetup(100.0);
        dc.setup.fault.type = type;
        dc.setup.fault.distanceKm = 60.0;
        dc.setup.timing.inceptionAngleDeg = 90.0;
        dc.label = std::string(sim::FaultTypeName(type)) + " at 60 km";
        grid.push_back(dc);
        // Copied after dc is complete, so both cases share type, distance and label and differ in
        // inception and noise.
        AccuracyCase noisy = dc;
        noisy.group = "1% noise";
        // Overwrites the 90 degrees copied from dc; without this the noise group would measure the
        // DC offset as well.
        noisy.setup.timing.inceptionAngleDeg = -1;
        noisy.setup.recorder.noise.voltageStd = 0.01;
        noisy.setup.recorder.noise.currentStd = 0.01;
        noisy.setup.recorder.noise.seed = 7;
        grid.push_back(noisy);
    }
    return grid;
}

std::string FormatSummary(const std::vector<AccuracyResult>& results) {
    struct Stats {
        int cases = 0, units = 0, types = 0;
        double maxErrPct = 0, sumAbsErrPct = 0;
        double maxStartMs = 0, maxDurationMs = 0;
    };
    // Remembers the groups in order of first appearance, since the map alone would list them
    // alphabetically.
    std::vector<std::string> order;
    std::map<std::string, Stats> byGroup;
    for (const AccuracyResult& r : results) {
        // Must come before the lookup below: operator[] inserts the group, and after it this test
        // would never find a new one.
        if (!byGroup.count(r.input.group)) order.push_back(r.input.group);
        Stats& s = byGroup[r.input.group];
        ++s.cases;
        s.units += r.unitOk();
        s.types += r.typeOk();
        // Magnitudes are used so that errors of opposite sign cannot cancel in the mean. Cases
        // with a wrong unit or type are not skipped and count here too.
        const double e = std::fabs(r.errorPercentOfLine());
        s.maxErrPct = std::max(s.maxErrPct, e);
        s.sumAbsErrPct += e;
        s.maxStartMs = std::max(s.maxStartMs, std::fabs(r.startErrorMs));
        s.maxDurationMs = std::max(s.maxDurationMs, std::fabs(r.durationErrorMs));
    }
    std::ostringstream out;
    out << "| group | cases | unit found | type right | mean abs. distance error | max abs. distance error"
           " | max start error | max duration error |\n|---|---|---|---|---|---|---|---|\n";
    char line[512];
    for (const std::string& g : order) {
        // A group enters the order only together with its first case, so the division by the case
        // count below never meets zero.
        const Stats& s = byGroup[g];
        std::snprintf(line, sizeof line,
                      "| %s | %d | %d | %d | %.2f %% of L | %.2f %% of L | %.2f ms | %.2f ms |\n", g.c_str(),
                      s.cases, s.units, s.types, s.sumAbsErrPct / s.cases, s.maxErrPct, s.maxStartMs,
                      s.maxDurationMs);
        out << line;
    }
    return out.str();
}

// Gives 54 cases per position: two lengths, three types, three resistances and three loads. Zero
// or a negative number of positions counts as one, which puts the fault at mid-line.
std::vector<AccuracyCase> EstimateGrid(int positions) {
    std::vector<AccuracyCase> grid;
    positions = std::max(positions, 1);
    for (double length : {100.0, 300.0}) {
        for (sim::FaultType type : {sim::FaultType::AN, sim::FaultType::BC, sim::FaultType::ABC}) {
            for (double rf : {5.0, 50.0, 200.0}) {
                for (double load : {-30.0, 0.0, 30.0}) {
                    for (int k = 0; k < positions; ++k) {
                        // Centres of equal sections, so no fault falls on a line end: four
                        // positions give 0.125, 0.375, 0.625 and 0.875.
                        AccuracyCase c = EstimateCase(length, type, rf, load, (k + 0.5) / positions);
                        c.flags = 0x11;
                        // This switch also makes RunCase run the two-ended analysis, which reads
                        // CASE_B.CFG.
                        c.setup.remote.enabled = true;
                        c.setup.remote.startOffsetMs = 7.0;  // no common clock
                        grid.push_back(c);
                    }
                }
            }
        }
    }
    return grid;
}

// Gives 18 cases per position, all on a 100 km line.
std::vector<AccuracyCase> TwoPhaseEstimateGrid(int positions) {
    std::vector<AccuracyCase> grid;
    positions = std::max(positions, 1);
    // Each fault on the pair of recorded phases, the third phase's current left out.
    const std::pair<sim::FaultType, sim::MissingPhase> kinds[] = {{sim::FaultType::AB, sim::MissingPhase::C},
                                                                  {sim::FaultType::BC, sim::MissingPhase::A}};
    for (const auto& [type, missing] : kinds) {
        for (double rf : {5.0, 50.0, 200.0}) {
            for (double load : {-30.0, 0.0, 30.0}) {
                for (int k = 0; k < positions; ++k) {
                    AccuracyCase c = EstimateCase(100.0, type, rf, load, (k + 0.5) / positions);
                    // The line alone on its bus: the faulted-unit search is not what is measured.
                    c.setup.system.feeders.clear();
                    c.setup.system.lineMissingCt = missing;
                    // The end-to-end tests use the same combination for a unit without one phase:
                    // kind 8, version 0 and the extended configuration file.
                    c.setup.system.lineExtKind = 8;
                    c.setup.recorder.infVersion = 0;
                    c.setup.recorder.writeExt = true;
                    grid.push_back(c);
                }
            }
        }
    }
    return grid;
}

// Returns a pointer into the result, valid as long as that result lives, or null if the method is
// absent or undetermined. The first entry of that name decides; later ones are not looked at.
const VelkornLocationEstimate* EstimateOf(const AccuracyResult& r, const char* method) {
    // The count is clamped to the array's bounds before it limits the loop.
    const int n = std::min(std::max(r.estimates.count, 0), VELKORN_ESTIMATE_CAPACITY);
    for (int k = 0; k < n; ++k)
        if (std::strncmp(r.estimates.estimates[k].method, method, sizeof r.estimates.estimates[k].method) ==
            0)
            return r.estimates.estimates[k].determined ? &r.estimates.estimates[k] : nullptr;
    return nullptr;
}

namespace {

// Interpolates linearly between the sorted neighbours; q must lie in 0 to 1. For 1, 2, 4, 8 and q
// = 0.9 the position is 2.7, giving 4 + 4 * 0.7 = 6.8. The vector is taken by value because it
// gets sorted.
double Quantile(std::vector<double> v, double q) {
    // Also keeps the unsigned size() - 1 below from wrapping round.
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const double pos = q * (v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    // With q = 1 or a single value, lo is already the last element, so the upper neighbour is held
    // there.
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - lo);
}

// Median, 90th percentile and maximum of the errors. A star marks that the method gave a
// determined estimate for only part of the row's cases.
std::string Cell(const std::vector<double>& errors, size_t cases) {
    // The early return also protects max_element below, whose result must not be dereferenced for
    // an empty range.
    if (errors.empty()) return "–";
    char b[96];
    std::snprintf(b, sizeof b, "%.2f / %.1f / %.1f%s", Quantile(errors, 0.5), Quantile(errors, 0.9),
                  *std::max_element(errors.begin(), errors.end()), errors.size() < cases ? " *" : "");
    return b;
}

}  // namespace

std::string FormatEstimateTables(const std::vector<AccuracyResult>& results) {
    return FormatEstimateTables(results, {"A", "B", "A+B", "compensated", "minimax", "two-ended"});
}

// Every result is counted in two rows, one for its resistance and one for its load, so the n
// column adds up to twice the number of results. A method name that matches no estimate yields a
// dash.
std::string FormatEstimateTables(const std::vector<AccuracyResult>& results,
                                 const std::vector<std::string>& methods) {
    // Rows: by fault resistance, then by load angle.
    struct Row {
        std::string name;
        std::vector<const AccuracyResult*> cases;
    };
    std::vector<Row> rows;
    // Finds or appends a row, keeping first-seen order. The reference holds only until the next
    // new row, because push_back may move the rows; callers therefore use it at once.
    const auto rowOf = [&](const std::string& name) -> Row& {
        for (Row& r : rows)
            if (r.name == name) return r;
        rows.push_back({name, {}});
        return rows.back();
    };
    for (const AccuracyResult& r : results) {
        char b[48];
        std::snprintf(b, sizeof b, "Rf %g Ω", r.input.setup.fault.resistanceOhm);
        rowOf(b).cases.push_back(&r);
    }
    // A second pass, so that all resistance rows stand before the load rows.
    for (const AccuracyResult& r : results) {
        char b[48];
        std::snprintf(b, sizeof b, "load %+g°", -r.input.setup.system.remote.angleDeg);
        rowOf(b).cases.push_back(&r);
    }
    std::ostringstream out;
    out << "| cases | n |";
    for (const std::string& m : methods) out << " " << m << " |";
    out << " band covers truth | band median width |\n|---|---|";
    for (size_t k = 0; k < methods.size(); ++k) out << "---|";
    out << "---|---|\n";
    for (const Row& row : rows) {
        out << "| " << row.name << " | " << row.cases.size() << " |";
        for (const std::string& m : methods) {
            // Each error is relative to its own line, which lets lengths share a row: 3 km off
            // counts as 1 % on 300 km and as 3 % on 100 km.
            std::vector<double> errors;
            for (const AccuracyResult* r : row.cases)
                if (const VelkornLocationEstimate* e = EstimateOf(*r, m.c_str()))
                    errors.push_back(100.0 * std::fabs(e->distanceKm - r->trueKm) / r->lineKm);
            out << " " << Cell(errors, row.cases.size()) << " |";
        }
        int banded = 0, covered = 0;
        std::vector<double> widths;
        for (const AccuracyResult* r : row.cases) {
            // Searched directly and not through EstimateOf, which would drop an undetermined
            // estimate; here its band still counts.
            const VelkornLocationEstimate* e = nullptr;
            for (int k = 0; k < std::min(r->estimates.count, VELKORN_ESTIMATE_CAPACITY); ++k)
                if (std::strcmp(r->estimates.estimates[k].method, "compensated") == 0)
                    e = &r->estimates.estimates[k];
            if (!e || !e->banded) continue;
            ++banded;
            // The band is widened by 0.5 % of the line at each end for this test: on 100 km, a
            // band of 48 to 50 km covers truths from 47.5 to 50.5 km. The width recorded below
            // leaves this margin out.
            covered += e->bandLowKm - 0.005 * r->lineKm <= r->trueKm &&
                       r->trueKm <= e->bandHighKm + 0.005 * r->lineKm;
            widths.push_back(100.0 * (e->bandHighKm - e->bandLowKm) / r->lineKm);
        }
        char b[96];
        // A row without bands shows "0 of 0", and its width is the NAN that Quantile returns for
        // no values.
        std::snprintf(b, sizeof b, " %d of %d | %.1f %% of L |\n", covered, banded, Quantile(widths, 0.5));
        out << b;
    }
    return out.str();
}

}  // namespace velkorn::accuracy
