// One progress bar for a batch on stderr: recordings done, rate and time left. Drawn only when
// stderr is a terminal.
#pragma once

#include <chrono>
#include <cstddef>

class ProgressBar {
  public:
    ProgressBar(size_t total, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(size_t done);
    // Erases the bar.
    void Finish();

  private:
    size_t total_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
