// Progress of one analysis on stderr, only when stderr is a terminal: the pipeline stages the
// library reports, or a line naming the recording while an export without progress runs. The
// messages come through the platform's progress receiver (a sink on POSIX, a message-only
// window on Windows, to which the library sends them with SendMessageA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/progress_receiver.h"
#include "velkorn.h"

class TerminalProgress {
  public:
    TerminalProgress(const std::string& what, bool enabled);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The target to pass to a _MSG export (null when disabled).
    VelkornProgressTarget Target() const { return receiver_ ? receiver_->Target() : nullptr; }
    // Erases the progress line.
    void Finish();

  private:
    void Show(uint32_t message, uintptr_t wParam);

    std::string what_;
    bool enabled_;
    bool shown_ = false;
    std::unique_ptr<ProgressReceiver> receiver_;
};
