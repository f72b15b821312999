/*
 * Compares two recordings to tell whether they can be the two ends of one line. ReadLineEnd opens
 * a recording once and keeps its information and units in a LineEnd; the three checks then work on
 * that data and need no open recording. Two checks return a problem text, empty when they find
 * none, while OneLineWarnings collects doubts that need not stop the work. An end that did not
 * open has no contents to judge, so only the comparison of the file paths covers it.
 */
#include "end_pair_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "analysis_run.h"
#include "library_records.h"
#include "text_encoding.h"

namespace {

// Start times further apart than this are no two records of one fault.
constexpr double kMaxStartApartS = 10.0;

// A fixed-size field that is filled to its last byte has no terminating zero, so the length is
// bounded by the size of the array.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Seconds of a record time since 1970-01-01 (the civil calendar, days from the proleptic rule).
double SecondsOf(const VelkornRecordTime& t, int32_t microsecond) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the end of the counted year. For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080,
    // and 4 * 146097 + 135080 - 719468 = 0 days.
    const int y = t.year - (t.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int m = t.month;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const double days = static_cast<double>(era) * 146097 + doe - 719468;
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second + t.millisecond * 1e-3 +
           microsecond * 1e-6;
}

bool SameFile(const std::string& a, const std::string& b) {
    // With an error code, equivalent does not throw: a path that cannot be examined makes the two
    // count as different files.
    std::error_code ec;
    return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), ec) && !ec;
}

std::string Km(double km) {
    char text[32];
    std::snprintf(text, sizeof text, "%g km", km);
    return text;
}

}  // namespace

LineEnd ReadLineEnd(const std::string& cfgPath) {
    LineEnd end;
    end.cfgPath = cfgPath;
    OpenRecording r;
    if (Velkorn_OpenRecording(cfgPath.c_str(), &r.handle) != VELKORN_OK || !r.handle) return end;
    end.info = SizedRecord<VelkornRecordingInfo>();
    end.opened = Velkorn_GetRecordingInfo(r.handle, &end.info) == VELKORN_OK;
    // UnitCount holds a read value only after the information call succeeded. A unit that cannot
    // be read is left out, so units may be shorter than UnitCount.
    for (int32_t k = 0; end.opened && k < end.info.UnitCount; ++k) {
        VelkornUnitInfo unit = SizedRecord<VelkornUnitInfo>();
        if (Velkorn_GetUnitInfo(r.handle, k, &unit) == VELKORN_OK) end.units.push_back(unit);
    }
    return end;
}

std::string SameStationProblem(const LineEnd& local, const LineEnd& remote) {
    if (SameFile(local.cfgPath, remote.cfgPath))
        return "both ends are the same recording (" + DisplayText(local.cfgPath) +
               "): give the recordings of the line's two stations";
    if (!local.opened || !remote.opened) return {};
    const VelkornRecordingInfo &a = local.info, &b = remote.info;
    const VelkornRecordTime ta = a.TimeZero, tb = b.TimeZero;
    // The same start time alone does not make one station: the station name and the recorder must
    // agree as well.
    const bool sameStart =
        std::memcmp(&ta, &tb, sizeof ta) == 0 && a.TimeZeroMicrosecond == b.TimeZeroMicrosecond;
    const std::string station = Field(a.Station, sizeof a.Station);
    if (sameStart && station == Field(b.Station, sizeof b.Station) &&
        Field(a.RecorderId, sizeof a.RecorderId) == Field(b.RecorderId, sizeof b.RecorderId))
        return "both recordings are of one station (" + GbkToUtf8(station) +
               ", the same recorder and start time): give the recordings of the line's two stations";
    return {};
}

std::string MissingConfigurationProblem(const LineEnd& local, const LineEnd& remote) {
    // The local end comes first, so it is the one named when neither end has a configuration.
    for (const LineEnd* end : {&local, &remote})
        if (end->opened && !end->info.HasConfiguration) return NoConfigurationProblem(end->cfgPath);
    return {};
}

std::vector<std::string> OneLineWarnings(const LineEnd& local, const LineEnd& remote,
                                         const std::string& localUnit) {
    std::vector<std::string> warnings;
    if (!local.opened || !remote.opened) return warnings;
    const VelkornRecordTime ta = local.info.TimeZero, tb = remote.info.TimeZero;
    const double apart = std::fabs(SecondsOf(ta, local.info.TimeZeroMicrosecond) -
                                   SecondsOf(tb, remote.info.TimeZeroMicrosecond));
    if (apart > kMaxStartApartS) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f s", apart);
        warnings.push_back("the two recordings start " + std::string(text) +
                           " apart: they may not be of the same fault");
    }
    // The local faulted unit, or every local unit when none was named (nothing located).
    std::vector<const VelkornUnitInfo*> candidates;
    // A unit without a positive length gives nothing to compare. The name is matched as raw bytes,
    // so localUnit must be in the recording's own encoding, not converted for display.
    for (const VelkornUnitInfo& u : local.units)
        if (u.LengthKm > 0 && (localUnit.empty() || Field(u.Name, sizeof u.Name) == localUnit))
            candidates.push_back(&u);
    // Nothing to compare on one side: a warning about the start times is still returned.
    if (candidates.empty() || remote.units.empty()) return warnings;
    bool match = false;
    std::string localLengths, remoteLengths;
    for (const VelkornUnitInfo* l : candidates) {
        localLengths += (localLengths.empty() ? "" : ", ") + GbkToUtf8(Field(l->Name, sizeof l->Name)) + " " +
                        Km(l->LengthKm);
        // The tolerance is 2 % of the local length: a local line of 50 km accepts remote ones from
        // 49 to 51 km. One matching pair among the candidates is enough.
        for (const VelkornUnitInfo& u : remote.units)
            match = match || std::fabs(u.LengthKm - l->LengthKm) <= 0.02 * l->LengthKm;
    }
    for (const VelkornUnitInfo& u : remote.units)
        remoteLengths += (remoteLengths.empty() ? "" : ", ") + GbkToUtf8(Field(u.Name, sizeof u.Name)) + " " +
                         Km(u.LengthKm);
    if (!match)
        warnings.push_back("no line of the remote recording is as long as the local " +
                           std::string(localUnit.empty() ? "lines" : "faulted line") +
                           " (local: " + localLengths + "; remote: " + remoteLengths +
                           "): the two ends may not be of one line");
    return warnings;
}
