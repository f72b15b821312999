// One self-contained HTML page of an analysis: the fault picture (inline SVG), the events as a
// table, the phasors of the brief record referred to the pre-fault Ua with their sequence
// components, the distance drawn on the line from the local bus and the text report in UTF-8.
// Inline style and one small inline script (zoom, pan, cursors); no network, and everything
// reads the same without the script.
#pragma once

#include <string>

#include "picture_run.h"

std::string RenderHtmlPage(const PictureRun& run);
