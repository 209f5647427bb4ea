/*
 * Lays out a table as one text document per cell and paints them all in a single widget. The
 * constructor builds the documents, measures them into column widths and row heights, then fixes
 * the widget's size; nothing is laid out again afterwards. Painting and link lookup both go
 * through cellRect and the same padding, so a click lands on the text that is drawn there. A
 * change to the spacing in cellRect has to be matched in sizeHint and paintEvent.
 */
#include "rendering/TableGrid.h"

#include "design/DesignTokens.h"
#include "rendering/InlineBuilder.h"
#include "rendering/KeptGlyphs.h"
#include "rendering/LinkOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr int minimumCellWidth = 40;
constexpr int maximumCellWidth = 340;

// Columns beyond the table's list of alignments are left-aligned.
Qt::Alignment alignment(const MDTable& table, qsizetype column) {
    if (column >= table.alignments.size()) {
        return Qt::AlignLeft;
    }
    switch (table.alignments[column]) {
    case MDTable::Alignment::Leading:
        return Qt::AlignLeft;
    case MDTable::Alignment::Center:
        return Qt::AlignHCenter;
    case MDTable::Alignment::Trailing:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

TableGrid::TableGrid(const MDTable& table, qreal fontSize, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("table-grid"));
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over a link.
    setMouseTracking(true);
    // The order matters: measure reads the documents built here, and sizeHint sums the widths and
    // heights that measure stores.
    buildCells(table, fontSize);
    measure();
    setFixedSize(sizeHint());
}

void TableGrid::buildCells(const MDTable& table, qreal fontSize) {
    const qsizetype columns = table.columnCount();
    // The header becomes row 0, so body row n is row n + 1 in m_cells and m_rowHeights.
    QList<MDTable::Row> rows{table.header};
    rows.append(table.rows);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        std::vector<std::unique_ptr<QTextDocument>> built;
        // Every row gets exactly `columns` documents, which lets the other methods index m_cells
        // without checks. Cells beyond that count are left out.
        for (qsizetype column = 0; column < columns; ++column) {
            auto cell = std::make_unique<QTextDocument>();
            keepShapedGlyphs(cell.get());
            // Short rows get empty trailing cells.
            const MDTable::Cell content = column < rows[row].size() ? rows[row][column] : MDTable::Cell{};
            InlineBuilder::text(*cell, content, fontSize * 0.95, row == 0 ? QFont::DemiBold : QFont::Normal);
            QTextCursor all(cell.get());
            all.select(QTextCursor::Document);
            QTextBlockFormat aligned;
            aligned.setAlignment(alignment(table, column));
            // Merging sets the alignment on every block of the cell and keeps the other block
            // properties that InlineBuilder gave them.
            all.mergeBlockFormat(aligned);
            built.push_back(std::move(cell));
        }
        m_cells.push_back(std::move(built));
    }
}

// Works in two passes, because a row's height depends on how its texts wrap, and that is known
// only once every column has its final width.
void TableGrid::measure() {
    const int columns = m_cells.empty() ? 0 : int(m_cells.front().size());
    m_columnWidths = QList<int>(columns, 0);
    for (const auto& row : m_cells) {
        for (int column = 0; column < columns; ++column) {
            // Rounded up, so that a fraction of a pixel does not force a line break. An ideal
            // width of 20.3 becomes 21, is raised to 40 and gives a column of 60 with padding; 500
            // is cut to 340 and gives 360.
            const int ideal = int(std::ceil(row[size_t(column)]->idealWidth()));
            const int width = std::clamp(ideal, minimumCellWidth, maximumCellWidth) + 2 * horizontalPadding;
            m_columnWidths[column] = std::max(m_columnWidths[column], width);
        }
    }
    m_rowHeights.clear();
    for (const auto& row : m_cells) {
        int height = 0;
        for (int column = 0; column < columns; ++column) {
            QTextDocument& cell = *row[size_t(column)];
            // Cells were laid out unbounded to be measured: a leading-aligned text that fits its column
            // is already laid out as it is shown.
            const int inner = m_columnWidths[column] - 2 * horizontalPadding;
            const bool leading = cell.begin().blockFormat().alignment() & Qt::AlignLeft;
            // Centred and right-aligned text needs a text width to be aligned within. Leading text
            // needs one only when it is wider than the capped column and has to wrap.
            if (!leading || cell.idealWidth() > inner) {
                cell.setTextWidth(inner);
            }
            height = std::max(height, int(std::ceil(cell.size().height())));
        }
        m_rowHeights.append(height + 2 * verticalPadding);
    }
}

QColor TableGrid::bodyRowBackground(int bodyRow) {
    if (bodyRow % 2 == 0) {
        return Qt::transparent;
    }
    QColor tint = DesignTokens::shared().color(ColorRole::surface2);
    // The header's colour at 45 % opacity, so the surface shows through and the tint stays weaker
    // than the header.
    tint.setAlphaF(0.45f);
    return tint;
}

// Both indices must be in range. With column widths 60 and 100 and row heights 30 and 28, cell (1,
// 1) starts at x = 1 + 60 = 61 and y = 1 + 30 + 1 = 32. The starting 1 leaves room for the outer
// border.
QRect TableGrid::cellRect(int row, int column) const {
    int x = 1;
    for (int before = 0; before < column; ++before) {
        x += m_columnWidths[before];
    }
    // A hairline above every body row.
    int y = 1;
    for (int before = 0; before < row; ++before) {
        y += m_rowHeights[before] + 1;
    }
    return {x, y, m_columnWidths[column], m_rowHeights[row]};
}

QSize TableGrid::sizeHint() const {
    int width = 2;
    for (int column : m_columnWidths) {
        width += column;
    }
    // Two border pixels plus one hairline between neighbouring rows: heights 30 and 28 give 2 + 1
    // + 58 = 61.
    int height = 2 + std::max<int>(0, int(m_rowHeights.size()) - 1);
    for (int row : m_rowHeights) {
        height += row;
    }
    return {width, height};
}

void TableGrid::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    painter.save();
    // Keeps the row fills inside the rounded corners. The clip is lifted before the border, which
    // is drawn last so that no fill covers it.
    painter.setClipPath(shape);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, tokens.color(ColorRole::text));
    for (int row = 0; row < int(m_cells.size()); ++row) {
        const QRect rowRect(0, cellRect(row, 0).top(), width(), m_rowHeights[row]);
        painter.fillRect(rowRect, row == 0 ? tokens.color(ColorRole::surface2) : bodyRowBackground(row - 1));
        if (row > 0) {
            // Fills the one-pixel gap that cellRect leaves above each body row.
            painter.fillRect(QRect(0, rowRect.top() - 1, width(), 1), tokens.color(ColorRole::border));
        }
        for (int column = 0; column < columnCount(); ++column) {
            const QRect cell = cellRect(row, column);
            painter.save();
            // A document draws from its own origin, so the painter is moved to the cell's padded
            // corner and restored for the next cell.
            painter.translate(cell.left() + horizontalPadding, cell.top() + verticalPadding);
            m_cells[size_t(row)][size_t(column)]->documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    painter.restore();
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.drawPath(shape);
}

QString TableGrid::anchorAt(const QPoint& point) const {
    for (int row = 0; row < int(m_cells.size()); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QRect cell = cellRect(row, column);
            if (cell.contains(point)) {
                // Undoes the offset used in paintEvent: for a cell at (61, 32), the point (80, 45)
                // becomes (9, 7) in the document. Points on a hairline or the border belong to no
                // cell and give an empty anchor.
                const QPointF inside = point - cell.topLeft() - QPoint(horizontalPadding, verticalPadding);
                return m_cells[size_t(row)][size_t(column)]->documentLayout()->anchorAt(inside);
            }
        }
    }
    return {};
}

void TableGrid::mouseMoveEvent(QMouseEvent* event) {
    setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TableGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QString anchor = anchorAt(event->position().toPoint());
    if (!anchor.isEmpty()) {
        LinkOpener::open(anchor);
    }
}

} // namespace parlane
