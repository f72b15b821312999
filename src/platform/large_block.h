// Large zeroed blocks of memory straight from the system, for the sample arrays of a
// recording: obtained whole at the start of a read and returned whole when the recording goes,
// so that a call's memory leaves with it. A POSIX build with VELKORN_HUGE_PAGES=ON asks for
// transparent huge pages for a block of 2 MB or more: filling tens of megabytes then costs a
// few dozen page faults instead of one per 4 kB page.
#pragma once

#include <cstddef>

// A zeroed block of at least `bytes` bytes, aligned to 64 bytes; nullptr when the system has
// none to give.
void* ObtainLargeBlock(std::size_t bytes);
// Returns a block of ObtainLargeBlock with the same `bytes`; a nullptr block is ignored.
void ReleaseLargeBlock(void* block, std::size_t bytes);
