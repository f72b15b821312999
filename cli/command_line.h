// Options of one subcommand: "--name value", "--name=value", bare flags and positional
// arguments; "--" ends the options.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct OptionRule {
    const char* name;  // "--unit", "-o"
    bool takesValue;
};

struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::string error;  // set when the command line is not understood

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

ParsedArgs ParseArgs(int argc, char** argv, std::initializer_list<OptionRule> rules);

// Whole-text integer (decimal, 0x hex or 0 octal) within the 32-bit range.
bool ParseInt32(const std::string& text, int32_t& value);

// The tool's exit codes.
enum ExitCode : int {
    kExitDone = 0,         // analysed (batch: every recording analysed)
    kExitFailed = 1,       // the library returned a failing status (batch: any recording not analysed)
    kExitUsage = 2,        // the command line is not understood
    kExitNotAnalysed = 3,  // status 0, but nothing was analysed (no readable recorder configuration)
    kExitOutput = 4,       // the tool could not write its own output file
};

// Prints "velkorn COMMAND: MESSAGE" and the hint to the command's help on stderr; returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);
