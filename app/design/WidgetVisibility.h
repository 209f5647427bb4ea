#pragma once
// Showing a widget polishes it and everything inside it; a view built before it reaches the screen (a
// transcript row with a long answer) need not pay for that twice, nor for showing what already shows.
#include <QWidget>

namespace parlane {

// Shows or hides `widget`, touching it only when that changes.
inline void setShown(QWidget* widget, bool shown) {
    if (widget->isHidden() == shown) {
        widget->setVisible(shown);
    }
}

} // namespace parlane
