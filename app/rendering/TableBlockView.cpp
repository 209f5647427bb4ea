/*
 * Shows a table in a scroll area that moves sideways and leaves vertical scrolling to the widgets
 * around it. The view reports a height that holds the whole grid, plus the horizontal bar when the
 * width is too small, so a layout that follows it needs no vertical bar. The table is kept beside
 * the grid because the copied text is made from it, not from the painted cells.
 */
#include "rendering/TableBlockView.h"

#include "design/PlainText.h"
#include "rendering/TableGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>

namespace parlane {

namespace {

QString cellText(const MDTable::Cell& cell) {
    QString text = MDInline::plainText(cell);
    // Replaced one for one, so a "\r\n" pair becomes two spaces.
    for (QChar& character : text) {
        if (character == u'\t' || character == u'\n' || character == u'\r' ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator) {
            character = u' ';
        }
    }
    return text;
}

QString rowText(const MDTable::Row& row) {
    QStringList cells;
    cells.reserve(row.size());
    for (const MDTable::Cell& cell : row) {
        cells.append(cellText(cell));
    }
    return cells.join(u'\t');
}

} // namespace

TableBlockView::TableBlockView(const MDTable& table, qreal fontSize, QWidget* parent)
    : QScrollArea(parent)
    , m_table(table)
    , m_grid(new TableGrid(table, fontSize)) {
    setObjectName(QStringLiteral("table-block"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // The scroll area takes ownership of the grid, which was made without a parent. As the widget
    // is not resizable, the grid keeps the fixed size it gave itself.
    setWidget(m_grid);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Tableau de %1 lignes et %2 colonnes")
                          .arg(QString::number(table.rows.size()), QString::number(table.columnCount())));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString TableBlockView::tsv(const MDTable& table) {
    QStringList lines{rowText(table.header)};
    for (const MDTable::Row& row : table.rows) {
        lines.append(rowText(row));
    }
    return lines.join(u'\n');
}

void TableBlockView::copyAsTSV() const {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(tsv(m_table));
}

// For a grid of 600 × 90 and a bar 14 high, a width of 400 gives 104 and a width of 600 gives 90.
int TableBlockView::heightForWidth(int width) const {
    const QSize grid = m_grid->sizeHint();
    return grid.height() + (grid.width() > width ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize TableBlockView::sizeHint() const {
    const QSize grid = m_grid->sizeHint();
    return {grid.width(), grid.height()};
}

QSize TableBlockView::minimumSizeHint() const {
    // A width of 0 lets the message column shrink below the table. The bar's height is then
    // counted, since the grid is at least 2 px wide.
    return {0, heightForWidth(0)};
}

void TableBlockView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(PlainText::menuText(QStringLiteral("Copier le tableau (TSV)")), this,
                   &TableBlockView::copyAsTSV);
    menu.exec(event->globalPos());
}

void TableBlockView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A new width can make the bar appear or go, which changes heightForWidth: the layout has to
    // ask again.
    updateGeometry();
}

void TableBlockView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // An ignored event goes on to the parent, so the transcript can scroll while the pointer is
    // over a table. Equal deltas count as vertical.
    event->ignore();
}

} // namespace parlane
