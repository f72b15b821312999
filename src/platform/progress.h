// Progress messages to the caller: SendMessage to a window on Windows, a caller-owned sink
// elsewhere. Synchronous, on the calling thread.
#pragma once

#include <cstdint>

#include "velkorn.h"

void PostProgressMessage(VelkornProgressTarget target, uint32_t message, uintptr_t wParam, intptr_t lParam);
