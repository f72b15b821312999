#include "platform/progress.h"

// The target is the caller's sink; its send function runs on this thread before we go on.
void PostProgressMessage(VelkornProgressTarget target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (target && target->send) target->send(target, message, wParam, lParam);
}
