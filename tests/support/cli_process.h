// Runs the built velkorn tool (or velkorn-sim beside it) as a user would, capturing stdout,
// stderr and the exit code.
#pragma once

#include <string>

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A word quoted for the shell.
std::string ShellQuote(const std::string& word);
// args: already quoted where needed; env: "NAME=value " prefixes, or empty.
CliRun RunVelkorn(const std::string& args, const std::string& env = "");
CliRun RunVelkornSim(const std::string& args);
// Synthesises a recording NAME.CFG/.dat/.inf in dir with the given velkorn-sim settings; false
// when velkorn-sim is not built or fails.
bool Synthesise(const std::string& dir, const std::string& name, const std::string& settings);
