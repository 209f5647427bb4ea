/*
 * Arranges items in equal columns, choosing the column count from the width on offer. columnsAt()
 * picks the count, and arrange() serves both measuring and placing, so the height promised by
 * heightForWidth() is the one setGeometry() uses. Empty items, such as hidden widgets, are left
 * out first by shown() and take neither a cell nor spacing.
 */
#include "design/ColumnsLayout.h"

#include <QWidget>

#include <algorithm>

namespace parlane {

ColumnsLayout::ColumnsLayout(QList<int> columnCounts, int spacing, QWidget* parent)
    : ItemListLayout(parent)
    , m_columnCounts(std::move(columnCounts)) {
    // Without this, the margins would come from the widget's style.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

Qt::Orientations ColumnsLayout::expandingDirections() const {
    return Qt::Horizontal;
}

QList<QLayoutItem*> ColumnsLayout::shown() const {
    QList<QLayoutItem*> items;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            items.append(item);
        }
    }
    return items;
}

int ColumnsLayout::leastItemWidth() const {
    int least = 0;
    for (const QLayoutItem* item : shown()) {
        least = std::max(least, item->minimumSize().width());
    }
    return least;
}

int ColumnsLayout::columnsAt(int width) const {
    const int least = leastItemWidth();
    // The first count that fits wins, so the order of the list matters; counts of zero or less are
    // skipped. With {4, 2}, items at least 100 wide and spacing 10, four columns need 430 and two
    // need 210, so a width of 300 gives two.
    for (const int columns : m_columnCounts) {
        if (columns > 0 && columns * least + (columns - 1) * spacing() <= width) {
            return columns;
        }
    }
    return 1;
}

int ColumnsLayout::arrange(const QRect& rect, bool place) const {
    const QList<QLayoutItem*> items = shown();
    // Capped by the number of items, so three items where four columns would fit share the full
    // width; the floor of 1 avoids a division by zero when there are none.
    const int columns = std::max(1, std::min(columnsAt(rect.width()), int(items.size())));
    // Whole pixels: 301 in two columns with spacing 10 gives 145 each and leaves one pixel unused
    // at the right.
    const int columnWidth = std::max(1, (rect.width() - (columns - 1) * spacing()) / columns);
    int y = rect.top();
    for (qsizetype first = 0; first < items.size(); first += columns) {
        const qsizetype last = std::min<qsizetype>(first + columns, items.size());
        int rowHeight = 0;
        for (qsizetype index = first; index < last; ++index) {
            const QLayoutItem* item = items[index];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                                      : item->sizeHint().height());
        }
        if (place) {
            for (qsizetype index = first; index < last; ++index) {
                QLayoutItem* item = items[index];
                // An item lower than its row keeps its own height and is not stretched.
                const int height = item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                             : std::min(item->sizeHint().height(), rowHeight);
                const int x = rect.left() + int(index - first) * (columnWidth + spacing());
                item->setGeometry(QRect(x, y, columnWidth, height));
            }
        }
        // Spacing goes between rows, not after the last one.
        y += rowHeight + (last < items.size() ? spacing() : 0);
    }
    return y - rect.top();
}

int ColumnsLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // A dry run inside the margins: nothing is moved, and the height of 0 in the rectangle is not
    // read.
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() +
           margins.bottom();
}

QSize ColumnsLayout::sizeHint() const {
    // Every item side by side at its ideal width.
    int width = 0;
    const QList<QLayoutItem*> items = shown();
    for (const QLayoutItem* item : items) {
        width = std::max(width, item->sizeHint().width());
    }
    const QMargins margins = contentsMargins();
    // Columns are equal, so the widest hint counts for each item: four items, the widest 120, with
    // spacing 10 ask for 510 plus margins.
    width = int(items.size()) * width + std::max<int>(0, int(items.size()) - 1) * spacing() + margins.left() +
            margins.right();
    return {width, heightForWidth(width)};
}

QSize ColumnsLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    const int width = leastItemWidth() + margins.left() + margins.right();
    // The height belongs to that narrowest width, where items usually stack: four items 20 high
    // with spacing 10 need 110.
    return {width, heightForWidth(width)};
}

void ColumnsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // QLayout stores the full rectangle; the items are placed inside the margins.
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

} // namespace parlane
