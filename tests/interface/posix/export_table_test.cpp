// The shared library's dynamic symbol table holds exactly the nine entry points.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(ExportTableTest, TheSharedLibraryExportsExactlyTheNineEntryPoints) {
    const std::string command = std::string("nm -D --defined-only ") + VELKORN_SHARED_LIBRARY;
    std::FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) symbols.insert(name);
    }
    ASSERT_EQ(pclose(p), 0);
    const std::set<std::string> expected = {
        "Velkorn_UseIOFlag", "Velkorn_UseIOFlag_MSG", "Velkorn_UseIOFlag_MSG_RWRPT",
        "AnalysisCOMTRADE",  "AnalysisCOMTRADE_XML",  "AnalysisCOMTRADE_Estimates",
        "DoubleSideAna",     "DoubleSideAnaByRuvo",   "DoubleSideAna_Estimates"};
    EXPECT_EQ(symbols, expected);
}

}  // namespace
