#pragma once
// Where a new window opens: centred on the window it comes from, wholly inside the available area of
// that window's screen (a window larger than the area is shrunk to it, never below its minimum), its
// frame (title bar, borders) counted. A window placed here keeps that place: the desktop is told the
// position, as for a window the owner moved. Main thread only.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace parlane {

namespace WindowPlacement {

// The geometry (inside the frame) of a window of `size`, between `minimum` and `maximum`, whose
// frame adds `frame`, centred on `origin` (a frame geometry) and moved, then shrunk, into
// `available`.
QRect centred(QSize size, QSize minimum, QSize maximum, QMargins frame, const QRect& origin,
              const QRect& available);

// Gives `window` (a top-level widget, before it is shown) its geometry centred on `origin`'s window,
// or on the screen's available area when there is no origin, on the screen of `origin`.
void placeOver(QWidget* window, const QWidget* origin);

} // namespace WindowPlacement

} // namespace parlane
