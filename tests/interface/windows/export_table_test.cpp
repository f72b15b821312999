// Velkorn.dll as a Windows caller sees it: loaded by LoadLibraryA, its export directory names
// exactly the names of the export list, undecorated, and GetProcAddress finds each of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "interface/export_names.h"

namespace {

// The names of a loaded module's export directory.
std::set<std::string> ExportedNames(HMODULE module) {
    std::set<std::string> names;
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0) return names;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    return names;
}

TEST(ExportTableTest, TheDllExportsExactlyTheNamesOfTheExportListUndecorated) {
    const HMODULE dll = LoadLibraryA(VELKORN_SHARED_LIBRARY);
    ASSERT_NE(dll, nullptr) << "error " << GetLastError();
    const std::set<std::string>& expected = ExpectedExportNames();
    EXPECT_EQ(ExportedNames(dll), expected);
    for (const std::string& name : expected) EXPECT_NE(GetProcAddress(dll, name.c_str()), nullptr) << name;
    FreeLibrary(dll);
}

}  // namespace
