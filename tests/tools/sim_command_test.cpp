// The velkorn-sim command: a settings file plus flags gives the files and prints the truth; a bad
// setting is refused with status 2. The command sits beside the velkorn tool in the build directory.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdio>
#include <fstream>
#include <string>

#ifdef VELKORN_SIM

namespace {

std::string SimCommand() { return VELKORN_SIM; }

int RunSim(const std::string& args, std::string* out) {
    FILE* p = popen((SimCommand() + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    const int status = pclose(p);
#if defined(_WIN32)
    return status;  // the command's exit code
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

TEST(SimCommand, SettingsFileAndFlags) {
    if (!Exists(SimCommand())) GTEST_SKIP() << "velkorn-sim not built";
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
        EXPECT_TRUE(Exists(dir + "/" + f)) << f;
        std::remove((dir + "/" + f).c_str());
    }
    std::remove(setup.c_str());

    out.clear();
    EXPECT_EQ(RunSim("--fault.distance=3 -o " + dir, &out), 2);
    EXPECT_NE(out.find("fault.distance: unknown setting"), std::string::npos) << out;
}

#endif
