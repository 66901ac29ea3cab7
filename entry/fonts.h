// The terminal's fixed-pitch font "vera_mono". Its sizes were made for the
// terminal's 72-dpi panel, where a point is a pixel: they are pixel sizes
// here, so a 40-column sale line fits its list whatever the host's dpi.
#pragma once
#include <QFont>

// The font at `pixels` (0: the library's default size).
QFont VeraMono(int pixels = 0);
