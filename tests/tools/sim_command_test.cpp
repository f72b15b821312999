// The velkorn-sim command: a settings file plus flags gives the files and prints the truth; a bad
// setting is refused with status 2. The command sits beside the velkorn tool in the build directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {

// The command's exit code, with what it printed on stdout and stderr.
int RunSim(const std::string& args, std::string* out) {
    const CliRun run = RunVelkornSim(args);
    *out += run.out + run.err;
    return run.exitCode;
}

}  // namespace

TEST(SimCommand, SettingsFileAndFlags) {
    const std::string dir = ::testing::TempDir();
    const std::string setup = dir + "/sim_command_settings.txt";
    std::ofstream(setup) << "# phase-to-phase fault\nfault = BC\nfault.km = 42\nformat = ascii\n";
    std::string out;
    ASSERT_EQ(RunSim("--settings " + setup + " --fault.rf=3 --remote=yes -o " + dir + " -n SIMCMD", &out), 0)
        << out;
    EXPECT_NE(out.find("fault.type=BC\n"), std::string::npos) << out;
    EXPECT_NE(out.find("fault.km=42\n"), std::string::npos) << out;
    for (const char* f :
         {"SIMCMD.CFG", "SIMCMD.dat", "SIMCMD.inf", "SIMCMD_B.CFG", "SIMCMD_B.dat", "SIMCMD_B.inf"}) {
        EXPECT_TRUE(FileExists(dir + "/" + f)) << f;
        std::remove((dir + "/" + f).c_str());
    }
    std::remove(setup.c_str());

    out.clear();
    EXPECT_EQ(RunSim("--fault.distance=3 -o " + dir, &out), 2);
    EXPECT_NE(out.find("fault.distance: unknown setting"), std::string::npos) << out;
}
