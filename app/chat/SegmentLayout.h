#pragma once
// The layout of an answer's segments: one column, `spacing` apart (hidden widgets take no room), each
// widget as tall as it wants to be at the column's width. Unlike a box layout it never asks its widgets
// for a size hint, which for a long answer's Markdown would lay the whole text out a second time, at
// the hint's width; its own size hint is empty, and it has a height only for a real width.
#include "design/ItemListLayout.h"

#include <QLayout>
#include <QList>

namespace parlane {

class SegmentLayout : public ItemListLayout {
    Q_OBJECT

public:
    explicit SegmentLayout(QWidget* parent, int spacing);

    // Puts `widget` at `index` among the layout's widgets, making it a child of the layout's widget.
    void insertWidget(qsizetype index, QWidget* widget);

    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    // Whether the column has been given its place (or never will be by a layout around it).
    bool placedByParent() const;
    void place(const QRect& rect);

    bool m_placeQueued = false;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

} // namespace parlane
