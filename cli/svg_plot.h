// A fault picture as plain SVG 1.1 text: one panel per quantity over a shared time axis, each
// named by a horizontal label with its unit, the status channels as lanes of steps, the event
// marks across all of them, a caption, a legend and wrapped notes. No script, no external
// reference. The root carries the time axis (data-t0-ms, data-t1-ms, data-plot-left,
// data-plot-right), every mark its time (data-time-ms) and every panel how its y coordinate maps
// to values (data-zero-y, data-per-px), so a reader (and the page's script) can read them back.
#pragma once

#include <string>

#include "fault_picture.h"
#include "xml_text.h"

std::string RenderSvg(const FaultPicture& picture, bool standalone = true);
