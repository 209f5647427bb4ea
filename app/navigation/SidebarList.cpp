#include "navigation/SidebarList.h"

#include <QPaintEvent>
#include <QPainter>

namespace parlane {

SidebarList::SidebarList(QWidget* parent)
    : QTreeView(parent) {}

void SidebarList::paintEvent(QPaintEvent* event) {
    // A flat list with no indentation and no decorated root: no branch to hover, no expansion to
    // animate, no span and no alternating colours, so every row is one drawRow across the viewport.
    Q_ASSERT(!rootIsDecorated() && indentation() == 0 && !alternatingRowColors());
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRegion& region = event->region();
    const QRect area = region.boundingRect();
    const int width = viewport()->width();
    for (QModelIndex index = indexAt(QPoint(0, area.top())); index.isValid(); index = indexBelow(index)) {
        const QRect row = visualRect(index);
        if (row.top() > area.bottom()) {
            break;
        }
        QStyleOptionViewItem option = base;
        option.rect = QRect(0, row.top(), width, row.height());
        if (region.intersects(option.rect)) {
            drawRow(&painter, option, index);
        }
    }
}

} // namespace parlane
