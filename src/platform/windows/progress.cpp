#include "platform/progress.h"

#include <windows.h>

// The target is the caller's window. SendMessageA returns when the window procedure has handled
// the message (directly, for a window of this thread), so progress stays synchronous.
void PostProgressMessage(VelkornProgressTarget target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!target) return;
    SendMessageA(static_cast<HWND>(target), message, static_cast<WPARAM>(wParam),
                 static_cast<LPARAM>(lParam));
}
