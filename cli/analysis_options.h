// The analysis options that several subcommands share (--unit, --flags, --window,
// --status-search, --append, --encoding), read from a parsed command line.
#pragma once

#include <string>

#include "analysis_run.h"
#include "command_line.h"

#define VELKORN_ANALYSIS_OPTION_SPECS                                                    \
    {"--unit", true}, {"--flags", true}, {"--window", true}, {"--status-search", false}, \
        {"--append", false}, {                                                           \
        "--encoding", true                                                               \
    }

// False with a message when a value is not understood. --encoding is handed to the library
// for every recording the command reads.
bool ReadAnalysisOptions(const ParsedArgs& args, AnalysisOptions& options, std::string& error);
