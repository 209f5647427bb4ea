#pragma once
// Facts in columns: each cell a muted label in a 150-pixel box (at most two lines) beside its value (at
// most three lines, digits of equal width, copyable from its context menu), read by screen readers as
// one "label : value". Columns share the width equally, 28 pixels apart, rows 7 apart, in reading order.
#include "design/Fact.h"

#include <QList>
#include <QWidget>

namespace parlane {

class FactGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelWidth = 150;
    static constexpr int columnSpacing = 28;
    static constexpr int rowSpacing = 7;

    FactGrid(const QList<Fact>& rows, int columns, QWidget* parent = nullptr);

    const QList<Fact>& rows() const { return m_rows; }
    // Below 2 the grid has one column.
    int columnCount() const { return m_columns; }
    int rowCount() const;
    // The cell of a fact (row and column), or null.
    QWidget* cell(int row, int column) const;

    static int effectiveColumns(int columns) { return columns >= 2 ? columns : 1; }

private:
    QList<Fact> m_rows;
    int m_columns;
};

} // namespace parlane
