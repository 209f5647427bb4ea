/*
 * Turns a list of facts into label and value cells, placed row by row in a grid. The cells are
 * built once, in the constructor, from the list the grid keeps. The column count passes through
 * effectiveColumns first and is then at least 1, so placement and rowCount can divide by it.
 */
#include "design/FactGrid.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FactValue.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace parlane {

namespace {

QWidget* factCell(const Fact& fact, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* label = new ElidedLabel(fact.label, 2, cell);
    label->setFont(fact.monoLabel ? DesignTokens::codeFont(11) : DesignTokens::uiFont(12));
    label->setColorRole(ColorRole::muted);
    label->setFixedWidth(FactGrid::labelWidth);
    label->setObjectName(QStringLiteral("fact-label"));
    row->addWidget(label, 0, Qt::AlignTop);
    auto* value = new FactValue(fact.value, fact.mono, 3, cell);
    value->setObjectName(QStringLiteral("fact-value"));
    value->setMinimumWidth(10);
    // The value takes what the fixed label and the gap leave: in a cell 300 wide, 300 - 150 - 10 =
    // 140.
    row->addWidget(value, 1, Qt::AlignTop);
    cell->setAccessibleName(fact.label + QStringLiteral(" : ") + fact.value);
    return cell;
}

} // namespace

FactGrid::FactGrid(const QList<Fact>& rows, int columns, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_columns(effectiveColumns(columns)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnSpacing);
    grid->setVerticalSpacing(rowSpacing);
    for (int column = 0; column < m_columns; ++column) {
        grid->setColumnStretch(column, 1);
    }
    for (int index = 0; index < m_rows.size(); ++index) {
        // With 2 columns, index 3 lands in row 1, column 1.
        grid->addWidget(factCell(m_rows[index], this), index / m_columns, index % m_columns, Qt::AlignTop);
    }
}

int FactGrid::rowCount() const {
    // Rounds up so a partly filled row counts: 5 facts in 2 columns give (5 + 1) / 2 = 3, and no
    // facts give 0.
    return int((m_rows.size() + m_columns - 1) / m_columns);
}

QWidget* FactGrid::cell(int row, int column) const {
    // The cast holds as long as the layout is the one the constructor installed.
    auto* grid = static_cast<QGridLayout*>(layout());
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item != nullptr ? item->widget() : nullptr;
}

} // namespace parlane
