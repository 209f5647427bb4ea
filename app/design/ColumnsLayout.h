#pragma once
// A layout that sets its items in rows of equal columns: as many columns as the first of its column
// counts that gives every item at least its least width (one column at worst), each row as tall as
// its tallest item at the column's width, items at the top of their cell. A legend of four entries
// or a row of four figures thus goes to two rows of two in a narrow window rather than cut its texts.
// Main thread only.
#include "design/ItemListLayout.h"

#include <QLayout>
#include <QList>

namespace parlane {

class ColumnsLayout : public ItemListLayout {
    Q_OBJECT

public:
    // `columnCounts` from the most to the fewest columns tried, for instance {4, 2}.
    ColumnsLayout(QList<int> columnCounts, int spacing, QWidget* parent = nullptr);

    // How many columns the items take at `width`.
    int columnsAt(int width) const;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The items that take room, in order.
    QList<QLayoutItem*> shown() const;
    int leastItemWidth() const;
    // Places the items in `rect` (when `place`) and returns the height they take.
    int arrange(const QRect& rect, bool place) const;

    QList<int> m_columnCounts;
};

} // namespace parlane
