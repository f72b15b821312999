/*
 * Redraws a single stderr line in place from the count of finished recordings. The constructor
 * fixes the start time that rate and time left are computed from, and shown_ links Update to
 * Finish, so only a bar that was drawn is erased.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

#include "terminal.h"

ProgressBar::ProgressBar(size_t total, bool enabled)
    : total_(total), enabled_(enabled && StderrIsTerminal()), start_(std::chrono::steady_clock::now()) {
    if (enabled_) Update(0);
}

ProgressBar::~ProgressBar() { Finish(); }

// done must not exceed the total, because the remainder is computed in unsigned arithmetic.
void ProgressBar::Update(size_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // At most ten redraws a second, but always the last one.
    if (shown_ && done < total_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const int width = 30;
    // Multiplies before dividing to keep the fraction: 7 of 20 gives 210 / 20, so 10 marks. A
    // total of zero shows a full bar.
    const int filled = total_ ? static_cast<int>(width * done / total_) : width;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '-');
    char left[32] = "--:--";
    if (rate > 0) {
        // Adding 0.5 rounds to the nearest second: 60 recordings left at 8 per second is 7.5,
        // shown as 0:08.
        const long seconds = static_cast<long>((total_ - done) / rate + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", seconds / 60, seconds % 60);
    }
    std::fprintf(stderr, "\r\033[K[%s] %zu/%zu recordings  %.1f/s  %s left", bar.c_str(), done, total_, rate,
                 left);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::Finish() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
