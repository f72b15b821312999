// The phase-selection trace: one line per completed selection, appended to a file that every
// analysis of every process shares. It lives in the system's temporary directory, one file per
// user, opened append-only, never through a symbolic link, created with owner-only permissions.
#pragma once

#include <string>
#include <string_view>

// Where the trace lines go.
std::string PhaseTracePath();
// Appends the bytes in one write; false when the file cannot be opened (the line is dropped).
bool AppendPhaseTrace(std::string_view line);
