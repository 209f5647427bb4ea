#pragma once
// A turn of the mouse wheel as the window system delivers it. A wheel event sent to a widget is not
// spontaneous, and Qt neither gives it the focus by the focus policy nor carries it to the parents
// when the widget leaves it: a test of what the wheel does in a form must go the real way. This hands
// a spontaneous event to the widget's window, which finds the widget under the pointer, as Qt's
// platform layer does.
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace parlane::test {

// One notch (120 eighths of a degree) down by default, at `point` in `widget`'s coordinates; the
// widget's window must be shown.
inline void turnWheel(QWidget& widget, QPoint point, QPoint angleDelta = {0, -120}) {
    QWidget* window = widget.window();
    const QPoint inWindow = widget.mapTo(window, point);
    QWheelEvent event(QPointF(inWindow), QPointF(window->mapToGlobal(inWindow)), QPoint(), angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window->windowHandle(), &event);
}

inline void turnWheel(QWidget& widget) {
    turnWheel(widget, widget.rect().center());
}

} // namespace parlane::test
