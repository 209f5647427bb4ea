#pragma once
// What a window shows after its incremental repaints, against what a full repaint draws: the offscreen
// platform keeps each window's backing store, and the screen grabs it as it stands. The two images are
// equal when every change repainted at least what it altered (no stale corner, row or line).
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace parlane::test {

// The frame shown once pending layouts and repaints have run.
inline QImage shownFrame(QWidget& window) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The frame a full repaint of the window draws.
inline QImage repaintedFrame(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace parlane::test
