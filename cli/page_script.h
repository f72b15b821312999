// The page's small inline script: zoom (wheel, buttons) and pan (drag) on the time axis of the
// picture, and two cursors (click: A, shift-click: B) with the time between them and every
// channel's value at each. It reads what the SVG carries (its time axis, each panel's y mapping
// and points), needs no network, and the page reads the same without it.
#pragma once

extern const char kPageScript[];
