#pragma once
// The painted grid of a Markdown table: a shaded header row, body rows under hairlines with every
// second row tinted, each cell's inlines built by `InlineBuilder` at 0.95 × S and aligned as the
// table asks. Cells are 40 to 340 px wide plus 10 px padding on each side; each column is as wide as
// its widest cell. Main thread only.
#include "text/MDTable.h"

#include <QColor>
#include <QList>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <vector>

namespace parlane {

class TableGrid : public QWidget {
    Q_OBJECT

public:
    TableGrid(const MDTable& table, qreal fontSize, QWidget* parent = nullptr);

    int columnCount() const { return int(m_columnWidths.size()); }
    // Widths include the cells' padding.
    const QList<int>& columnWidths() const { return m_columnWidths; }
    // Row 0 is the header.
    const QTextDocument& cell(int row, int column) const { return *m_cells[size_t(row)][size_t(column)]; }
    // The background of body row `bodyRow` (0 is the first body row); clear for even positions.
    static QColor bodyRowBackground(int bodyRow);
    QRect cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 6;

    void buildCells(const MDTable& table, qreal fontSize);
    void measure();
    QString anchorAt(const QPoint& point) const;

    std::vector<std::vector<std::unique_ptr<QTextDocument>>> m_cells;
    QList<int> m_columnWidths;
    QList<int> m_rowHeights;
};

} // namespace parlane
