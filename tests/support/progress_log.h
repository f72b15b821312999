// Records the progress messages an analysis sends, through this platform's receiver: a sink on
// POSIX, a message-only window on Windows (so there every message passes SendMessageA).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/progress_receiver.h"
#include "velkorn.h"

struct ProgressLog {
    std::vector<uint32_t> ids;                             // the message numbers
    std::vector<std::pair<uintptr_t, intptr_t>> messages;  // their wParam, lParam
    ProgressReceiver receiver{[this](uint32_t id, uintptr_t w, intptr_t l) {
        ids.push_back(id);
        messages.emplace_back(w, l);
    }};

    VelkornProgressTarget target() const { return receiver.Target(); }
    // The wParam of every message.
    std::vector<uintptr_t> stages() const {
        std::vector<uintptr_t> out;
        for (const auto& m : messages) out.push_back(m.first);
        return out;
    }
    // The driver's per-unit messages (wParam 10).
    int UnitMessages() const {
        int n = 0;
        for (const auto& m : messages) n += m.first == 10;
        return n;
    }
    bool AllAreAnalysisProgress() const {
        for (const uint32_t id : ids)
            if (id != WM_ANALYSIS_PROGRESS) return false;
        return true;
    }
};
