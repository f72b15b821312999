// Every subcommand has its help; the tool has a version; mistakes exit 2 and say what to do.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_process.h"

// The list of commands is kept by hand, so a new subcommand is covered only once it is added here.
TEST(ToolHelp, EverySubcommandHasHelpAndTheToolAVersion) {
    for (const char* command : {"analyse", "locate", "batch", "plot", "html", "configure"}) {
        const CliRun run = RunVelkorn(std::string(command) + " --help");
        EXPECT_EQ(run.exitCode, 0) << command;
        // rfind with position 0 can match only at the start, so the usage line must be the very
        // first output. "help analyse" must then print exactly what "analyse --help" does.
        EXPECT_EQ(run.out.rfind(std::string("usage: velkorn ") + command, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit codes"), std::string::npos) << command;
        EXPECT_EQ(RunVelkorn(std::string("help ") + command).out, run.out);
    }
    const CliRun top = RunVelkorn("--help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("batch DIR..."), std::string::npos);
    const CliRun version = RunVelkorn("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Compared whole, newline included, so a change of version has to be made here too.
    EXPECT_EQ(version.out, "velkorn 0.1.0\n");
}

TEST(ToolHelp, MistakesExitTwoAndPointToTheHelp) {
    // No a.CFG is created, so these mistakes must be reported as usage errors whether or not the
    // recording exists. Messages with a line break also require the hint to follow directly on the
    // next line.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "usage: velkorn COMMAND"},
        {"frobnicate", "velkorn: no command 'frobnicate'\nTry 'velkorn --help'."},
        {"analyse", "velkorn analyse: give exactly one recording (REC.CFG)\nTry 'velkorn analyse --help'."},
        {"analyse a.CFG --unit x", "--unit needs a unit number (1, 2, ...; 0 searches all units), not 'x'"},
        {"analyse a.CFG --window 5", "--window needs START:END sample positions, not '5'"},
        {"analyse a.CFG --flags", "option '--flags' needs a value"},
        {"analyse a.CFG --quiet=yes", "option '--quiet' takes no value"},
        {"locate a.CFG", "give the two recordings: LOCAL.CFG REMOTE.CFG"},
        {"html a.CFG", "give the output file with -o FILE"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunVelkorn(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
}
