// A new top-level window kept inside the free area of its screen, frame included.
#pragma once

#include <QSize>

class QWidget;

// Sizes the window to `wanted` now, and once its frame is known (when it is shown, and again when
// a window manager has framed it) shrinks and places it where the wanted size does not fit the
// free area of its screen. Only the start is watched: the user's own moves and resizes stand.
void fit_window_to_screen(QWidget* window, QSize wanted);
