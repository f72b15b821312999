// Progress from Velkorn.dll to a window, as a Windows host receives it: the test makes its own
// message-only window (HWND_MESSAGE: no desktop needed), loads the DLL with LoadLibraryA, calls
// the report-mode export with the window, and the window procedure records what SendMessageA
// delivered.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "interface/progress_sequence.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// The window procedure has no access to the test's locals, so it leaves its records in these
// globals: parameters, message numbers and whether another thread was seen.
std::vector<std::pair<uintptr_t, intptr_t>> g_received;
std::vector<UINT> g_ids;
DWORD g_thread = 0;
bool g_otherThread = false;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creating and destroying the window also sends system messages, which lie below WM_USER; they
    // take the default path and stay out of the record.
    if (message >= WM_USER) {
        g_ids.push_back(message);
        g_received.emplace_back(wParam, lParam);
        // Once set, the flag stays set, so a single message on a foreign thread is enough to fail
        // the test.
        g_otherThread = g_otherThread || GetCurrentThreadId() != g_thread;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

using RwrptFn = int32_t(VELKORN_CALL*)(const char*, void*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       const VelkornSampleOverride*, int32_t, VelkornProgressTarget, int32_t);

TEST(ProgressWindowTest, TheDllSendsTheWholeSequenceToAMessageOnlyWindow) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &RecordingProcedure;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "VelkornProgressWindowTest";
    ASSERT_NE(RegisterClassA(&cls), 0);
    const HWND window = CreateWindowExA(0, cls.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        cls.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const HMODULE dll = LoadLibraryA(VELKORN_SHARED_LIBRARY);
    ASSERT_NE(dll, nullptr);
    // GetProcAddress returns no usable type, so RwrptFn must match the export's parameters and
    // calling convention exactly. The step through a plain function pointer avoids compiler
    // warnings about mismatched function types.
    const auto analyse = reinterpret_cast<RwrptFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "Velkorn_UseIOFlag_MSG_RWRPT")));
    ASSERT_NE(analyse, nullptr);

    TempDir dir;
    for (const char* ext : {"CFG", "dat", "inf"})
        dir.copyIn(std::string(VELKORN_SOURCE_DIR) + "/samples/line_an_fault/LINE_AN." + ext,
                   std::string("LINE_AN.") + ext);
    // Must be set before the call, as the procedure compares against it while the analysis runs.
    g_thread = GetCurrentThreadId();
    EXPECT_EQ(analyse(dir.file("LINE_AN.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr, 0, window, 0),
              VELKORN_OK);

    // No message loop is needed: SendMessageA to a window of the calling thread runs its procedure
    // directly, so the record is complete once the call returns.
    EXPECT_EQ(g_received, kLineRecordingProgress);
    EXPECT_EQ(g_ids, std::vector<UINT>(g_received.size(), WM_ANALYSIS_PROGRESS));
    EXPECT_FALSE(g_otherThread) << "progress must arrive synchronously on the calling thread";
    FreeLibrary(dll);
    // The window goes before its class, because a class with a living window cannot be
    // unregistered.
    DestroyWindow(window);
    UnregisterClassA(cls.lpszClassName, cls.hInstance);
}

}  // namespace
