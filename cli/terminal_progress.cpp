#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

TerminalProgress::TerminalProgress(const std::string& what, bool enabled)
    : sink_{{&TerminalProgress::Send}, this}, what_(what), enabled_(enabled && StderrIsTerminal()) {
    if (enabled_) {
        std::fprintf(stderr, "analysing %s ...", what_.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::Send(VelkornProgressSink* sink, uint32_t message, uintptr_t wParam, intptr_t) {
    // The sink is the first member of Sink, so the pointer leads back to its owner.
    TerminalProgress* self = reinterpret_cast<OwnedSink*>(sink)->owner;
    if (message != WM_ANALYSIS_PROGRESS || !self->enabled_) return;
    static const char* const kStages[] = {"",
                                          "configuration read",
                                          "data read",
                                          "recorder configuration read",
                                          "report opened",
                                          "units analysed"};
    const char* stage = wParam >= 1 && wParam <= 5 ? kStages[wParam] : wParam == 100 ? "done" : nullptr;
    if (!stage) return;
    std::fprintf(stderr, "\r\033[Kanalysing %s: %s", self->what_.c_str(), stage);
    std::fflush(stderr);
    self->shown_ = true;
}

void TerminalProgress::Finish() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
