// Runs the built velkorn tool (or velkorn-sim beside it) as a user would, capturing stdout,
// stderr and the exit code. Starting a program is the platform's own part (support/posix/,
// support/windows/): through the shell on POSIX, CreateProcessA on Windows.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Environment variables set for the program run, on top of the test's own.
struct EnvSetting {
    std::string name;
    std::string value;
};
using Environment = std::vector<EnvSetting>;

// A word quoted for this platform's command line (the shell's on POSIX, the C runtime's
// argument rules on Windows).
std::string ShellQuote(const std::string& word);
// Runs program with args (already quoted where needed) and stdin empty.
CliRun RunProgram(const std::string& program, const std::string& args, const Environment& env = {});

CliRun RunVelkorn(const std::string& args, const Environment& env = {});
CliRun RunVelkornSim(const std::string& args);
// Synthesises a recording NAME.CFG/.dat/.inf (or NAME.cff) in dir with the given velkorn-sim settings; false
// when velkorn-sim is not built or fails.
bool Synthesise(const std::string& dir, const std::string& name, const std::string& settings);

// The settings that make dir the temporary folder of a program run, and the phase-selection
// trace file the library then appends to.
Environment TemporaryFolderIs(const std::string& dir);
std::string PhaseTraceFileIn(const std::string& dir);
