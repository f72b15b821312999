// The phase-selection trace: one line per completed selection, appended to a file that every
// analysis of every process shares. It lives in the system's temporary directory, one file per
// user, opened append-only, never through a symbolic link, created with owner-only permissions.
// Its size is bounded: a line that would take the file past kPhaseTraceCap bytes first moves the
// file aside to its rotated name (replacing the copy there) and starts a new one, so the user's
// temporary folder holds two files of about 4 MB at most, each of whole lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kPhaseTraceCap = std::uint64_t{4} << 20;

// Where the trace lines go.
std::string PhaseTracePath();
// Where the earlier lines go when the trace file is full: ".1" before the extension.
std::string RotatedTracePath(const std::string& path);
// Appends the bytes in one write; false when the file cannot be opened (the line is dropped).
bool AppendPhaseTrace(std::string_view line);
// Appends `line` to the file at `path` as AppendPhaseTrace does, moving the file to
// RotatedTracePath(path) first when it holds a line already and `line` would take it past `cap`
// bytes. Where the file cannot be moved aside (the rotated name is taken by something this user
// cannot replace), it is emptied instead.
bool AppendCappedLine(const std::string& path, std::string_view line, std::uint64_t cap);
