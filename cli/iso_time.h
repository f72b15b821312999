// Record times as ISO 8601 local date-times ("2026-03-15T10:20:30.100"); the recorders give no
// time zone, so none is written.
#pragma once

#include <optional>
#include <string>

#include "velkorn.h"

// Empty when the time is not a calendar time (an unfilled, all-zero field among them).
std::optional<std::string> IsoTime(const VelkornRecordTime& t);
// The time shifted by a number of milliseconds, as the calendar counts (for a fault start
// given in ms after the recording's time zero).
std::optional<std::string> IsoTimeAfter(const VelkornRecordTime& t, double ms);
