#pragma once
// Transition: how a view comes and goes. A fade, with, unless motion is reduced, a slide from an
// offset and a scale from a factor about an anchor; the curve is the given animation, resolved through
// `Motion` (a 0.14 s ease-out under reduced motion, which also drops the slide and the scale).
//
// `enter` shows a widget and plays its arrival on the widget itself. `leave` hides it at once, so that
// the layout closes over it and assistive technologies no longer see it, and plays its departure on a
// picture of it drawn over the window where it stood. `leaveInPlace` plays the departure on the widget
// and hides it at the end, for a view whose room closes in step with it; an `enter` before the end
// keeps it. Nothing is played for a widget whose window is not on screen. A widget that carries a
// graphics effect of its own is shown and hidden without a transition. Main thread only.
#include "design/Motion.h"

#include <QPointF>

class QWidget;

namespace parlane {

struct Transition {
    Animation animation = springSmooth;
    // Where the view comes from and goes to, from its place, in pixels.
    QPointF offset;
    // The scale it comes from and goes to, about `anchor` (0 to 1 across and down its rectangle).
    qreal scale = 1;
    QPointF anchor{0.5, 0.5};
    // Drawn only inside its own rectangle: a view that slides in from its edge.
    bool clipped = false;

    void enter(QWidget* widget) const;
    void leave(QWidget* widget) const;
    void leaveInPlace(QWidget* widget) const;
    // `enter` or `leave` as `shown` asks; nothing when the widget already is so.
    void setShown(QWidget* widget, bool shown) const;
};

} // namespace parlane
