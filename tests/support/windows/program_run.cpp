#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

// An inheritable handle of a file, for the child's standard streams.
HANDLE InheritableFile(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SameName(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           _strnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
}

// This process's environment with the settings replacing variables of the same name (names
// compare without letter case), sorted by name as CreateProcessA expects.
std::string EnvironmentBlock(const Environment& env) {
    std::vector<std::string> entries;
    if (char* own = GetEnvironmentStringsA()) {
        for (const char* at = own; *at; at += std::strlen(at) + 1) entries.emplace_back(at);
        FreeEnvironmentStringsA(own);
    }
    for (const EnvSetting& e : env) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::string& entry) { return SameName(entry, e.name); }),
                      entries.end());
        entries.push_back(e.name + "=" + e.value);
    }
    std::sort(entries.begin(), entries.end(),
              [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
    std::string block;
    for (const std::string& entry : entries) block += entry + '\0';
    return block + '\0';
}

}  // namespace

// The rules by which the C runtime splits a command line: a word in double quotes, a quote
// inside escaped with a backslash, and backslashes before a quote doubled.
std::string ShellQuote(const std::string& word) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

// The child's stdout and stderr go to files of a private temporary folder, its stdin is NUL.
CliRun RunProgram(const std::string& program, const std::string& args, const Environment& env) {
    CliRun run;
    TempDir dir;
    const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritableFile("NUL", false);
    startup.hStdOutput = InheritableFile(outPath, true);
    startup.hStdError = InheritableFile(errPath, true);
    std::string commandLine = ShellQuote(program) + " " + args;
    std::string block = env.empty() ? std::string() : EnvironmentBlock(env);
    PROCESS_INFORMATION process{};
    const bool started = startup.hStdInput != INVALID_HANDLE_VALUE &&
                         startup.hStdOutput != INVALID_HANDLE_VALUE &&
                         startup.hStdError != INVALID_HANDLE_VALUE &&
                         CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        env.empty() ? nullptr : &block[0], nullptr, &startup, &process);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) return run;
    // Ten minutes is far beyond any run of the tool; a hung child is ended rather than waited for.
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, 600000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    else if (GetExitCodeProcess(process.hProcess, &code))
        run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.out = ReadFileBytes(outPath);
    run.err = ReadFileBytes(errPath);
    return run;
}

// GetTempPathA takes TMP first, then TEMP.
Environment TemporaryFolderIs(const std::string& dir) { return {{"TMP", dir}, {"TEMP", dir}}; }

std::string PhaseTraceFileIn(const std::string& dir) { return dir + "/velkorn-phase-trace.txt"; }
