/*
 * Shows a parsed table in a read-only grid whose height is fixed once, from its row count. The
 * constructor does all the work: it copies the cells into an item model, styles the grid, measures
 * it, and adds a notice when the table was cut short. The table is not kept, so a changed one
 * needs a new widget.
 */
#include "chat/DelimitedTableView.h"

#include "design/DesignTokens.h"
#include "design/TokenPalette.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace parlane {

DelimitedTableView::DelimitedTableView(const DelimitedTable& table, QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableView(this)) {
    setObjectName(QStringLiteral("delimited-table"));
    setAccessibleName(QStringLiteral("Tableau de ") + QString::number(table.rows.size()) +
                      QStringLiteral(" lignes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The header alone sets the number of columns, so a header of 3 shows a row of 5 cells as its
    // first 3 and fills a row of 2 with one empty cell.
    const int width = int(table.header.size());
    // The view does not take ownership of a model set on it; being its child is what frees the
    // model.
    auto* model = new QStandardItemModel(int(table.rows.size()), width, m_table);
    model->setHorizontalHeaderLabels(table.header);
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows[row];
        for (int cell = 0; cell < width; ++cell) {
            auto* item = new QStandardItem(cell < cells.size() ? cells[cell] : QString());
            item->setEditable(false);
            model->setItem(row, cell, item);
        }
    }
    m_table->setModel(model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setWordWrap(true);
    m_table->setFont(DesignTokens::uiFont(12));
    m_table->verticalHeader()->hide();
    QFont headerFont = DesignTokens::uiFont(12, QFont::DemiBold);
    m_table->horizontalHeader()->setFont(headerFont);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Comes after the model and the fonts are set, since the widths are measured from both.
    m_table->resizeColumnsToContents();
    // At most two lines a cell.
    const int lineHeight = QFontMetrics(m_table->font()).lineSpacing();
    // With a line spacing of 15 a row is 2 * 15 + 6 = 36 pixels high.
    m_table->verticalHeader()->setDefaultSectionSize(lineHeight * 2 + 6);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    // As tall as its rows, up to a limit past which it scrolls.
    const int rowsHeight = m_table->verticalHeader()->defaultSectionSize() * int(table.rows.size());
    // Room for the horizontal scroll bar is counted in whether or not it shows, so that it does
    // not cover the last row.
    const int scrollBar = m_table->horizontalScrollBar()->sizeHint().height();
    // With rows of 36, a header of 24 and a scroll bar of 14, 5 rows take 24 + 180 + 14 = 218
    // pixels, while 20 rows would take 758 and are held to 420.
    m_table->setFixedHeight(
        std::min(maximumHeight, m_table->horizontalHeader()->sizeHint().height() + rowsHeight + scrollBar));
    column->addWidget(m_table);

    if (table.truncated) {
        m_notice = new QLabel(QStringLiteral("Aperçu limité aux ") + QString::number(table.rows.size()) +
                                  QStringLiteral(" premières lignes."),
                              this);
        m_notice->setFont(DesignTokens::uiFont(10.5));
        TokenPalette::tint(m_notice, QPalette::WindowText, ColorRole::muted);
        column->addWidget(m_notice);
    }
}

} // namespace parlane
