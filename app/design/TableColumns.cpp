/*
 * Keeps a table's columns fitted to the width of its viewport. The constructor raises the columns'
 * limits to hold their titles, stores the least widths on the header, where minimumWidths reads
 * them back, and applies a first fit. After that a resize of the viewport comes through
 * eventFilter to apply, which hands the columns to fit and sets the sections. fit is plain
 * arithmetic: it shrinks the ideal widths towards the minimums or shares out spare room.
 */
#include "design/TableColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace parlane {

namespace {

// The header property holding the least widths.
constexpr const char* kMinimumsProperty = "parlaneColumnMinimums";

// The width `header`'s style gives section `section` for its title (margins and all).
int titleWidth(const QHeaderView& header, int section) {
    const QString title =
        header.model() ? header.model()->headerData(section, Qt::Horizontal).toString() : QString();
    if (title.isEmpty()) {
        return 0;
    }
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.section = section;
    option.text = title;
    option.orientation = Qt::Horizontal;
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

} // namespace

TableColumns::TableColumns(QTableView* view, QList<Column> columns)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
    , m_columns(std::move(columns)) {
    QHeaderView* header = view->horizontalHeader();
    // A column's name is never cut: its least width holds its title (the model is set first).
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        Column& column = m_columns[index];
        // The order matters: each limit is raised to at least the one before it, so fit gets no
        // negative slack from these columns. With a 72 px title, limits of 40, 50 and 60 all
        // become 72.
        column.minimum = std::max(column.minimum, titleWidth(*header, int(index)));
        column.ideal = std::max(column.ideal, column.minimum);
        if (column.maximum != 0) {
            column.maximum = std::max(column.maximum, column.ideal);
        }
    }
    QVariantList minimums;
    int smallest = m_columns.isEmpty() ? 0 : m_columns.front().minimum;
    for (const Column& column : m_columns) {
        minimums.append(column.minimum);
        smallest = std::min(smallest, column.minimum);
    }
    header->setProperty(kMinimumsProperty, minimums);
    // The header has a single least size for all its sections, so it gets the smallest one.
    header->setMinimumSectionSize(std::max(1, smallest));
    header->setStretchLastSection(false);
    // Fixed stops the user from dragging sections, but apply() can still resize them.
    header->setSectionResizeMode(QHeaderView::Fixed);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_viewport->installEventFilter(this);
    apply();
}

QList<int> TableColumns::fit(const QList<Column>& columns, int available) {
    QList<int> widths;
    int total = 0;
    for (const Column& column : columns) {
        widths.append(column.ideal);
        total += column.ideal;
    }
    if (total > available) {
        // Each column gives up width in proportion to what it has above its least width.
        int slack = 0;
        for (const Column& column : columns) {
            slack += column.ideal - column.minimum;
        }
        // Limited to the slack: if even the minimums do not fit, the columns end at their minimums
        // and the total stays wider than `available`, which leaves the table to scroll.
        const int excess = std::min(total - available, slack);
        int given = 0;
        for (qsizetype index = 0; index < columns.size() && slack > 0; ++index) {
            // For ideals of 100 and 200, minimums of 60 and 120 and 250 px available, the excess
            // is 50 and the slack 120. The shares are 16 and 33, and the pixel left over comes off
            // the first column below, giving 83 and 167. The product is taken in 64 bits so that
            // it cannot overflow.
            const int share = int(qint64(excess) * (columns[index].ideal - columns[index].minimum) / slack);
            widths[index] -= share;
            given += share;
        }
        // What rounding left goes to the first columns that can still give.
        for (qsizetype index = 0; index < columns.size() && given < excess; ++index) {
            const int more = std::min(excess - given, widths[index] - columns[index].minimum);
            widths[index] -= more;
            given += more;
        }
        return widths;
    }
    QList<qsizetype> growing;
    for (qsizetype index = 0; index < columns.size(); ++index) {
        if (columns[index].maximum == 0) {
            growing.append(index);
        }
    }
    // The room left is shared evenly by the columns without a greatest width.
    int room = available - total;
    for (qsizetype rank = 0; rank < growing.size(); ++rank) {
        // Dividing by the number of columns still to serve hands out every pixel: 10 px among
        // three give 3, 3 and 4.
        const int share = room / int(growing.size() - rank);
        widths[growing[rank]] += share;
        room -= share;
    }
    return widths;
}

QList<int> TableColumns::minimumWidths(const QHeaderView& header) {
    QList<int> minimums;
    for (const QVariant& value : header.property(kMinimumsProperty).toList()) {
        minimums.append(value.toInt());
    }
    return minimums;
}

bool TableColumns::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_viewport) {
        apply();
    }
    // The resize is only observed; the base class returns false, so the event still goes on to the
    // viewport.
    return QObject::eventFilter(watched, event);
}

void TableColumns::apply() {
    const QList<int> widths = fit(m_columns, m_view->viewport()->width());
    QHeaderView* header = m_view->horizontalHeader();
    for (qsizetype index = 0; index < widths.size(); ++index) {
        header->resizeSection(int(index), widths[index]);
    }
}

} // namespace parlane
