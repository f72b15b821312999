// A fault picture as plain SVG 1.1 text: one panel per quantity over a shared time axis, the
// event marks across all panels, a caption and a legend. No script, no external reference.
// The root carries the time axis (data-t0-ms, data-t1-ms, data-plot-left, data-plot-right) and
// every mark its time (data-time-ms), so a reader can check where the marks sit.
#pragma once

#include <string>

#include "fault_picture.h"
#include "xml_text.h"

std::string RenderSvg(const FaultPicture& picture, bool standalone = true);
