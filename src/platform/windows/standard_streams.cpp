#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

UINT g_consoleOutputCodePage = 0;

void RestoreConsoleCodePage() { SetConsoleOutputCP(g_consoleOutputCodePage); }

bool IsConsole(DWORD which) {
    DWORD mode;
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

// Binary streams write "\n" as it is (the same bytes as on POSIX, and what JSON and CSV readers
// expect); a console is switched to the UTF-8 code page while the program runs and given its own
// back at exit.
void PrepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
        g_consoleOutputCodePage = GetConsoleOutputCP();
        if (g_consoleOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            std::atexit(&RestoreConsoleCodePage);
    }
}
