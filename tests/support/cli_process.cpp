/*
 * Runs the two built programs through RunProgram, and synthesises a recording for tests that need
 * one on disk.
 */
#include "support/cli_process.h"

#include "support/temp_dir.h"

CliRun RunVelkorn(const std::string& args, const Environment& env) {
    return RunProgram(VELKORN_CLI, args, env);
}

CliRun RunVelkornSim(const std::string& args) { return RunProgram(VELKORN_SIM, args); }

bool Synthesise(const std::string& dir, const std::string& name, const std::string& settings) {
    if (!FileExists(VELKORN_SIM)) return false;
    const CliRun run = RunVelkornSim(settings + " --quiet -o " + ShellQuote(dir) + " -n " + ShellQuote(name));
    // Exit code 0 is not enough: the .CFG or the .cff must also exist.
    return run.exitCode == 0 &&
           (FileExists(dir + "/" + name + ".CFG") || FileExists(dir + "/" + name + ".cff"));
}
