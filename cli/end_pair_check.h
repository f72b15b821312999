// What the tool checks of the two recordings of a double-ended location: that they are the two
// ends (not one station's recording twice), that each has a recorder configuration, and whether
// the two ends' results can belong to one line.
#pragma once

#include <string>
#include <vector>

#include "velkorn.h"

// Each end as read (opened: the recording opened at all).
struct LineEnd {
    std::string cfgPath;
    bool opened = false;
    VelkornRecordingInfo info{};
    std::vector<VelkornUnitInfo> units;
};

LineEnd ReadLineEnd(const std::string& cfgPath);
// Why the two are no pair of line ends, empty when they may be: the same file, or the same
// station and recorder with the same start time.
std::string SameStationProblem(const LineEnd& local, const LineEnd& remote);
// The end without a recorder configuration, named ("no recorder configuration beside ..."); empty
// when both have one (or an end did not open: the location says what is wrong with it).
std::string MissingConfigurationProblem(const LineEnd& local, const LineEnd& remote);
// Warnings that the two ends' results cannot belong to one line: start times far apart, or no
// line of the remote end as long as the local faulted unit (named localUnit, GBK).
std::vector<std::string> OneLineWarnings(const LineEnd& local, const LineEnd& remote,
                                         const std::string& localUnit);
