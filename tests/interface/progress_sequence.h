// The progress messages (wParam, lParam) of one analysis of samples/line_an_fault/LINE_AN.CFG
// with the default location method: the pipeline's stages 1 to 5 and 100 (wParam = lParam), the
// driver's two examined units (10, unit position) and the line analysis's marks of its one
// segment, the fault segment (90: start found, location, RMS table, end).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

inline const std::vector<std::pair<uintptr_t, intptr_t>> kLineRecordingProgress = {
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {10, 0}, {10, 1}, {90, 1}, {90, 5}, {90, 9}, {90, 9}, {100, 100}};
