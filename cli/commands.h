// The subcommands of the velkorn tool; each takes the arguments after its name and returns the
// tool's exit code (command_line.h).
#pragma once

int AnalyseCommand(int argc, char** argv);
int LocateCommand(int argc, char** argv);
int BatchCommand(int argc, char** argv);
int PlotCommand(int argc, char** argv);
int HtmlCommand(int argc, char** argv);
int ConfigureCommand(int argc, char** argv);

// Help of one subcommand ("" for the tool as a whole); null for an unknown name.
const char* HelpText(const char* command);
// "velkorn 0.1.0"
const char* VersionText();
