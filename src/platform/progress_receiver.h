// The receiving end of the library's progress messages in a host program on this platform: a
// progress target to pass to the _MSG exports, whose messages reach a callback on the calling
// thread. On POSIX it is a VelkornProgressSink; on Windows a message-only window (HWND_MESSAGE:
// no display, no desktop needed) whose window procedure calls the callback, so the library's
// SendMessageA reaches it directly, without a message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "velkorn.h"

class ProgressReceiver {
  public:
    using Callback = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    explicit ProgressReceiver(Callback callback);
    ~ProgressReceiver();
    ProgressReceiver(const ProgressReceiver&) = delete;
    ProgressReceiver& operator=(const ProgressReceiver&) = delete;

    // The target for the exports; null when the platform could not make one.
    VelkornProgressTarget Target() const;

    struct State;  // the platform's own part

  private:
    std::unique_ptr<State> state_;
};
