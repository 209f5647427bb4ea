/*
 * Shows one content widget in a popup window placed from its anchor's global geometry. A caller
 * creates the frame with new, connects closed() if it needs it and calls open(), which fixes the
 * size first because the placement depends on it. Hiding emits closed(), and closing then deletes
 * the frame.
 */
#include "catalog/PopoverFrame.h"

#include "design/DesignTokens.h"
#include "design/TokenPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kGap = 4; // between the anchor's bottom edge and the popover

} // namespace

PopoverFrame::PopoverFrame(QWidget* anchor, QWidget* content)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_content(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the outline
    layout->setSpacing(0);
    // Ties the frame to its content's size hint, so it resizes by itself when the content grows or
    // shrinks while open.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(this);
    layout->addWidget(content);
    TokenPalette::tint(this, QPalette::Window, ColorRole::bgElev);
    setAutoFillBackground(true);
}

void PopoverFrame::open() {
    adjustSize();
    QPoint where = m_anchor ? m_anchor->mapToGlobal(QPoint(0, m_anchor->height() + kGap)) : pos();
    if (const QScreen* screen = m_anchor ? m_anchor->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        where.setX(std::clamp(where.x(), area.left(), std::max(area.left(), area.right() - width())));
        // Flips above the anchor when the bottom does not fit. With the anchor's top at 700, its
        // height 30, a 200-high popover and a screen ending at 900, y starts at 734, overflows and
        // becomes 496.
        if (where.y() + height() > area.bottom() && m_anchor) {
            where.setY(m_anchor->mapToGlobal(QPoint(0, 0)).y() - kGap - height());
        }
    }
    move(where);
    show();
}

void PopoverFrame::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (!rect().contains(event->position().toPoint()) && m_anchor &&
        QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(global)) {
        // Closing on the anchor: the anchor must not see this press and open again.
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

// Emitted from hiding, so Escape, an outside click and a hide from code all report through the
// same signal.
void PopoverFrame::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

void PopoverFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(DesignTokens::shared().color(ColorRole::border));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace parlane
