/*
 * Hands one progress message to the target and returns once it is handled; a null target is
 * skipped.
 */
#include "platform/progress.h"

#if defined(_WIN32)
#include <windows.h>
#endif

void PostProgressMessage(VelkornProgressTarget target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!target) return;
#if defined(_WIN32)
    SendMessageA(static_cast<HWND>(target), message, static_cast<WPARAM>(wParam),
                 static_cast<LPARAM>(lParam));
#else
    if (target->send) target->send(target, message, wParam, lParam);
#endif
}
