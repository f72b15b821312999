/*
 * Runs a program through the shell: RunProgram builds one command line, drains the pipe, then
 * takes the exit status and the stderr file.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/cli_process.h"
#include "support/temp_dir.h"

// A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// stdout through a pipe, stderr to a file of a private temporary folder.
CliRun RunProgram(const std::string& program, const std::string& args, const Environment& env) {
    CliRun run;
    TempDir dir;
    const std::string errPath = dir.file("stderr");
    std::string command;
    for (const EnvSetting& e : env) command += e.name + "=" + ShellQuote(e.value) + " ";
    // `args` goes in unquoted, so callers quote its words themselves.
    command += ShellQuote(program) + " " + args + " </dev/null 2>" + ShellQuote(errPath);
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose has waited for the shell, and before `dir` is destroyed with the file in
    // it.
    run.err = ReadFileBytes(errPath);
    return run;
}

Environment TemporaryFolderIs(const std::string& dir) { return {{"TMPDIR", dir}}; }

std::string PhaseTraceFileIn(const std::string& dir) {
    return dir + "/velkorn-phase-trace-" + std::to_string(static_cast<unsigned long>(getuid())) + ".txt";
}
