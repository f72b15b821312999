/*
 * Keeps one line on stderr up to date while an analysis runs. When enabled, the constructor prints
 * a first text and creates a receiver whose callback leads to Show, which rewrites the line for
 * each known stage. Finish, also run by the destructor, wipes it; shown_ records whether there is
 * a line to wipe, so repeated calls do no harm.
 */
#include "terminal_progress.h"

#include <cstdio>

#include "terminal.h"

TerminalProgress::TerminalProgress(const std::string& what, bool enabled)
    : what_(what), enabled_(enabled && StderrIsTerminal()) {
    if (!enabled_) return;
    receiver_ = std::make_unique<ProgressReceiver>(
        [this](uint32_t message, uintptr_t wParam, intptr_t) { Show(message, wParam); });
    std::fprintf(stderr, "analysing %s ...", what_.c_str());
    std::fflush(stderr);
    shown_ = true;
}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::Show(uint32_t message, uintptr_t wParam) {
    if (message != WM_ANALYSIS_PROGRESS || !enabled_) return;
    static const char* const kStages[] = {"",
                                          "configuration read",
                                          "data read",
                                          "recorder configuration read",
                                          "report opened",
                                          "units analysed"};
    // Values 1 to 5 index kStages, whose slot 0 is a filler; others except 100 leave the line as
    // it is.
    const char* stage = wParam >= 1 && wParam <= 5 ? kStages[wParam] : wParam == 100 ? "done" : nullptr;
    if (!stage) return;
    std::fprintf(stderr, "\r\033[Kanalysing %s: %s", what_.c_str(), stage);
    std::fflush(stderr);
    shown_ = true;
}

void TerminalProgress::Finish() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
