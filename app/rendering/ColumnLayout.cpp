/*
 * Stacks the layout's items from top to bottom, each across the full inner width. Size queries go
 * through sums(), which walks the items once and keeps the totals until invalidate(). The height
 * for a width is cached separately, for the last width asked about. Empty items, such as hidden
 * widgets, are skipped both in measuring and in placing, so the two agree.
 */
#include "rendering/ColumnLayout.h"

#include <QWidget>

#include <algorithm>

namespace parlane {

namespace {

// Measuring and placing both use this height; if they differed, items would overrun or fall short
// of the height reported.
int heightAt(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

ColumnLayout::ColumnLayout(QWidget* parent)
    : ItemListLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

const ColumnLayout::Sums& ColumnLayout::sums() const {
    if (!m_sums) {
        Sums sums;
        for (const QLayoutItem* item : m_items) {
            if (item->isEmpty()) {
                continue;
            }
            const QSize hint = item->sizeHint();
            const QSize minimum = item->minimumSize();
            // Widths take the maximum and heights add up: hints of 120 × 30 and 200 × 50 give 200
            // × 80. Margins are left out here and added by the callers.
            sums.hint = {std::max(sums.hint.width(), hint.width()), sums.hint.height() + hint.height()};
            sums.minimum = {std::max(sums.minimum.width(), minimum.width()),
                            sums.minimum.height() + minimum.height()};
            sums.expanding |= item->expandingDirections();
            sums.heightForWidth = sums.heightForWidth || item->hasHeightForWidth();
        }
        m_sums = sums;
    }
    return *m_sums;
}

QSize ColumnLayout::sizeHint() const {
    return sums().hint.grownBy(contentsMargins());
}

QSize ColumnLayout::minimumSize() const {
    return sums().minimum.grownBy(contentsMargins());
}

Qt::Orientations ColumnLayout::expandingDirections() const {
    return sums().expanding;
}

bool ColumnLayout::hasHeightForWidth() const {
    return sums().heightForWidth;
}

int ColumnLayout::heightForWidth(int width) const {
    if (!hasHeightForWidth()) {
        // -1 is Qt's answer for a layout without a height for width.
        return -1;
    }
    // One width is remembered: asking about two widths in turn measures the items again each time.
    if (width != m_heightWidth) {
        const QMargins margins = contentsMargins();
        const int inner = width - margins.left() - margins.right();
        int height = margins.top() + margins.bottom();
        for (const QLayoutItem* item : m_items) {
            if (!item->isEmpty()) {
                height += heightAt(item, inner);
            }
        }
        m_heightWidth = width;
        m_height = height;
    }
    return m_height;
}

void ColumnLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    for (QLayoutItem* item : std::as_const(m_items)) {
        if (item->isEmpty()) {
            continue;
        }
        const QRect place(area.left(), top, area.width(), heightAt(item, area.width()));
        // Placing a widget where it already is still walks its parents: a long column's unchanged
        // widgets are left alone.
        if (item->geometry() != place) {
            item->setGeometry(place);
        }
        // Advances even when the item was left in place, since the items below are positioned from
        // this sum.
        top += place.height();
    }
}

void ColumnLayout::invalidate() {
    m_sums.reset();
    // -1 matches no real width, so the next query measures again.
    m_heightWidth = -1;
    QLayout::invalidate();
}

} // namespace parlane
