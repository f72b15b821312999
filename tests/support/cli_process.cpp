#include "support/cli_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace {

std::string BuildDir() {
#ifdef VELKORN_CLI
    std::string cli = VELKORN_CLI;
    const size_t slash = cli.rfind('/');
    return slash == std::string::npos ? "." : cli.substr(0, slash);
#else
    return ".";
#endif
}

CliRun Run(const std::string& program, const std::string& args, const std::string& env) {
    CliRun run;
    char errName[] = "/tmp/velkorn-cli-stderr-XXXXXX";
    const int fd = mkstemp(errName);
    if (fd < 0) return run;
    close(fd);
    const std::string errPath = errName;
    const std::string command = env + ShellQuote(program) + " " + args + " 2>" + ShellQuote(errPath);
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath, std::ios::binary);
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(errPath.c_str());
    return run;
}

}  // namespace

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

CliRun RunVelkorn(const std::string& args, const std::string& env) {
    return Run(BuildDir() + "/velkorn", args, env);
}

CliRun RunVelkornSim(const std::string& args) { return Run(BuildDir() + "/velkorn-sim", args, ""); }

bool Synthesise(const std::string& dir, const std::string& name, const std::string& settings) {
    if (!FileExists(BuildDir() + "/velkorn-sim")) return false;
    const CliRun run = RunVelkornSim(settings + " --quiet -o " + ShellQuote(dir) + " -n " + ShellQuote(name));
    return run.exitCode == 0 && FileExists(dir + "/" + name + ".CFG");
}
