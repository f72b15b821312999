// The shared library's dynamic symbol table holds exactly the names of the one export list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "interface/export_names.h"

namespace {

TEST(ExportTableTest, TheSharedLibraryExportsExactlyTheNamesOfTheExportList) {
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
    EXPECT_EQ(symbols, ExpectedExportNames());

    // The list the version script and the module definition are written from says the same.
    std::ifstream list(std::string(VELKORN_SOURCE_DIR) + "/src/interface/exports.list");
    ASSERT_TRUE(list);
    std::set<std::string> listed;
    for (std::string entry; std::getline(list, entry);)
        if (!entry.empty() && entry[0] != '#') listed.insert(entry);
    EXPECT_EQ(listed, ExpectedExportNames());
}

}  // namespace
