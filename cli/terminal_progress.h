// Progress of one analysis on stderr, only when stderr is a terminal: the pipeline stages the
// library reports, or a line naming the recording while an export without progress runs.
#pragma once

#include <string>

#include "velkorn.h"

class TerminalProgress {
  public:
    TerminalProgress(const std::string& what, bool enabled);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The sink to pass to a _MSG export (null when disabled).
    VelkornProgressSink* Sink() { return enabled_ ? &sink_.base : nullptr; }
    // Erases the progress line.
    void Finish();

  private:
    struct OwnedSink {
        VelkornProgressSink base;
        TerminalProgress* owner;
    };
    static void Send(VelkornProgressSink* sink, uint32_t message, uintptr_t wParam, intptr_t lParam);

    OwnedSink sink_;
    std::string what_;
    bool enabled_;
    bool shown_ = false;
};

// True when stderr is a terminal.
bool StderrIsTerminal();
