#include "chat/SegmentLayout.h"

#include <QWidget>

#include <algorithm>

namespace parlane {

namespace {

// Straight from the widget: a layout item would consult the widget's size hint.
int heightAt(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

bool takesRoom(const QLayoutItem* item) {
    return item->widget() != nullptr && !item->widget()->isHidden();
}

} // namespace

SegmentLayout::SegmentLayout(QWidget* parent, int spacing)
    : ItemListLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

void SegmentLayout::insertWidget(qsizetype index, QWidget* widget) {
    addChildWidget(widget);
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItem(widget));
    invalidate();
}

int SegmentLayout::heightForWidth(int width) const {
    // Asked with the empty size hint's width (a parent's total size hint): no column, no height.
    if (width <= 0) {
        return 0;
    }
    if (width == m_cachedWidth) {
        return m_cachedHeight;
    }
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (takesRoom(item)) {
            height += heightAt(item->widget(), width);
            ++shown;
        }
    }
    m_cachedWidth = width;
    m_cachedHeight = height + std::max(0, shown - 1) * spacing();
    return m_cachedHeight;
}

void SegmentLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (!placedByParent()) {
        // Shown before the layout around it gave the column a place, the column still has a new
        // widget's default size: measuring the text at that width would lay a long answer out for
        // nothing. The layout around it sizes it next (a resize lays the column out again); should that
        // size happen to be the same, the column is placed once the event loop turns.
        if (!m_placeQueued) {
            m_placeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_placeQueued = false;
                    if (placedByParent()) {
                        place(geometry());
                    }
                },
                Qt::QueuedConnection);
        }
        return;
    }
    place(rect);
}

bool SegmentLayout::placedByParent() const {
    const QWidget* column = parentWidget();
    if (column == nullptr || column->isWindow() || column->testAttribute(Qt::WA_Resized)) {
        return true;
    }
    // A column outside any layout keeps the size it is given by hand, which counts as its place.
    return column->parentWidget() == nullptr || column->parentWidget()->layout() == nullptr;
}

void SegmentLayout::place(const QRect& rect) {
    int top = rect.top();
    for (QLayoutItem* item : std::as_const(m_items)) {
        if (!takesRoom(item)) {
            continue;
        }
        const int height = heightAt(item->widget(), rect.width());
        item->widget()->setGeometry(rect.left(), top, rect.width(), height);
        top += height + spacing();
    }
}

void SegmentLayout::invalidate() {
    m_cachedWidth = -1;
    QLayout::invalidate();
}

} // namespace parlane
