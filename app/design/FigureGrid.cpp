/*
 * Places the given widgets four to a row, each at the top left of its slot, in columns that
 * stretch equally.
 */
#include "design/FigureGrid.h"

#include <QGridLayout>

namespace parlane {

FigureGrid::FigureGrid(const QList<QWidget*>& cells, QWidget* parent)
    : QWidget(parent)
    , m_cells(cells) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 10);
    }
    for (int index = 0; index < m_cells.size(); ++index) {
        // Index 5 goes to row 1, column 1. Adding a cell also makes this widget its parent.
        grid->addWidget(m_cells[index], index / columns, index % columns, Qt::AlignTop | Qt::AlignLeft);
    }
}

} // namespace parlane
