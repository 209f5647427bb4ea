/*
 * Handles geometry, hover and clicks for a list of equal rows that subclasses supply and paint.
 * Subclasses call rowsChanged() after changing their data, which resizes the widget. Mouse events
 * go through rowAt(), and m_hovered links them to painting.
 */
#include "library/ProjectContentRows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace parlane {

ProjectContentRows::ProjectContentRows(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int ProjectContentRows::rowAt(const QPoint& position) const {
    // Division rounds towards zero, so y = -5 also gives row 0; hence the separate test for
    // negative positions. With three rows, y = 65 gives row 2 and y = 90 gives -1.
    const int row = position.y() / rowHeight;
    return position.y() >= 0 && row < count() ? row : -1;
}

QRect ProjectContentRows::rowRect(int row) const {
    return QRect(0, row * rowHeight, width(), rowHeight);
}

QSize ProjectContentRows::sizeHint() const {
    return QSize(200, count() * rowHeight);
}

void ProjectContentRows::activate(int) {}

void ProjectContentRows::rowsChanged() {
    // The old index may now name another row or none, so hover waits for the next mouse move.
    m_hovered = -1;
    updateGeometry();
    setFixedHeight(count() * rowHeight);
    update();
}

void ProjectContentRows::paintEvent(QPaintEvent* event) {
    if (count() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // An exposed area from y 45 to 89 paints rows 1 and 2.
    const int first = std::max(0, exposed.top() / rowHeight);
    const int last = std::min(count() - 1, exposed.bottom() / rowHeight);
    for (int row = first; row <= last; ++row) {
        paintRow(painter, rowRect(row), row, row == m_hovered);
    }
}

void ProjectContentRows::mouseMoveEvent(QMouseEvent* event) {
    const int row = isActionable() ? rowAt(event->position().toPoint()) : -1;
    if (row != m_hovered) {
        if (m_hovered >= 0) {
            // Only the row left and the row entered are repainted.
            update(rowRect(m_hovered));
        }
        m_hovered = row;
        if (row >= 0) {
            update(rowRect(row));
        }
        setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void ProjectContentRows::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && isActionable()) {
        activate(row);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ProjectContentRows::leaveEvent(QEvent* event) {
    if (m_hovered >= 0) {
        update(rowRect(m_hovered));
        m_hovered = -1;
    }
    QWidget::leaveEvent(event);
}

} // namespace parlane
