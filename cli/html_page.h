// One self-contained HTML page of an analysis: the fault picture (inline SVG), the events as a
// table, the RMS values of the brief record, the distance drawn on the line from the local bus
// and the text report in UTF-8. Inline style only: no script, no network.
#pragma once

#include <string>

#include "picture_run.h"

std::string RenderHtmlPage(const PictureRun& run);
