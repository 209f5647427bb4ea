#include "design/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace parlane::WindowPlacement {

QRect centred(QSize size, QSize minimum, QSize maximum, QMargins frame, const QRect& origin,
              const QRect& available) {
    // The room inside the frame, never below the window's own minimum: a window that cannot fit
    // keeps its title bar on screen and overflows at the bottom right.
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize inside = size.boundedTo(room).boundedTo(maximum).expandedTo(minimum);
    QRect outer(QPoint(0, 0), inside.grownBy(frame));
    outer.moveCenter(origin.center());
    const int left =
        std::max(available.left(), std::min(outer.left(), available.right() - outer.width() + 1));
    const int top = std::max(available.top(), std::min(outer.top(), available.bottom() - outer.height() + 1));
    outer.moveTopLeft(QPoint(left, top));
    return outer.marginsRemoved(frame);
}

void placeOver(QWidget* window, const QWidget* origin) {
    const QWidget* from = origin != nullptr ? origin->window() : nullptr;
    if (from != nullptr && !from->isVisible()) {
        from = nullptr;
    }
    QScreen* screen = from != nullptr ? from->screen() : window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // The desktop's frame round the window it comes from stands for the frame this one will get.
    QMargins frame;
    if (from != nullptr) {
        const QRect outer = from->frameGeometry();
        const QRect inner = from->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    // A window sized by its caller keeps that size; any other one takes the size it asks for.
    const QSize minimum =
        window->minimumSize().expandedTo(window->minimumSizeHint()).boundedTo(window->maximumSize());
    const QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    window->setGeometry(centred(size.expandedTo(minimum), minimum, window->maximumSize(), frame,
                                from != nullptr ? from->frameGeometry() : available, available));
}

} // namespace parlane::WindowPlacement
