/*
 * Lays out and paints a table of cells as a single widget, without a child widget per cell.
 * setHeader and setRows record how wide each column's content is; baseWidth turns that and the
 * column's rules into a width, and columnGeometry into positions. Size hint, painting and tooltips
 * all take their columns from columnGeometry and their rows from rowsTop and rowRect, so a change
 * of layout belongs there. Shares, figures, plain texts and marks differ just in how naturalWidth
 * measures them and paintCell draws them, and these two must stay in step.
 */
#include "usage/CostTable.h"

#include "design/FigureText.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/TextElision.h"
#include "usage/ShareBar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

int costTableLineHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

const QFont& costTableHeaderFont() {
    return DesignTokens::font(FontRole::label);
}

// The space between the header and the divider, and between the divider and the first row.
constexpr int dividerGap = 8;

} // namespace

// The base of figure and marked, which then set the kind. Fields not set here, such as the tooltip
// and the cut, keep their defaults, and a caller can set them on the returned cell.
CostTable::Cell CostTable::Cell::plain(const QString& text, const QFont& font, ColorRole color) {
    Cell cell;
    cell.text = text;
    cell.font = font;
    cell.color = color;
    return cell;
}

CostTable::Cell CostTable::Cell::figure(const QString& text, const QFont& font, ColorRole color) {
    Cell cell = plain(text, font, color);
    cell.kind = Kind::figure;
    return cell;
}

CostTable::Cell CostTable::Cell::share(double fraction, ColorRole color, qreal opacity) {
    Cell cell;
    cell.kind = Kind::share;
    cell.fraction = fraction;
    cell.color = color;
    cell.opacity = opacity;
    return cell;
}

CostTable::Cell CostTable::Cell::marked(const std::optional<QString>& logo, const QString& markName,
                                        const QString& text, const QString& route, const QFont& font) {
    Cell cell = plain(text, font, ColorRole::text);
    cell.kind = Kind::mark;
    cell.logo = logo;
    cell.markName = markName;
    cell.route = route;
    return cell;
}

// The columns are moved into the member, so the content widths have to be sized from m_columns,
// which must be initialised before them. A row is as high as a line of body text, or three pixels
// more than the mark if that is higher.
CostTable::CostTable(QList<Column> columns, int columnSpacing, int rowSpacing, QWidget* parent)
    : QWidget(parent)
    , m_columns(std::move(columns))
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
    , m_rowHeight(std::max(costTableLineHeight(DesignTokens::font(FontRole::body)), int(markSize) + 3))
    , m_contentWidths(m_columns.size(), 0) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleItems::install(this, QAccessible::Table, QAccessible::Row);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// Titles beyond the last column are not measured. A width can only grow here, so that new titles
// do not undo what the rows need; setRows is what starts again from zero.
void CostTable::setHeader(const QStringList& titles) {
    m_header = titles;
    for (qsizetype c = 0; c < std::min(titles.size(), m_contentWidths.size()); ++c) {
        m_contentWidths[c] =
            std::max(m_contentWidths[c], QFontMetricsF(costTableHeaderFont()).horizontalAdvance(titles[c]));
    }
    updateGeometry();
    update();
}

// The order matters: the widths are cleared, the titles measured again through setHeader, then the
// cells, each step keeping the larger value. A title of 42 over cells of 51.3 and 38 leaves 51.3.
// Without the clearing, a column would stay as wide as the widest content it ever had.
void CostTable::setRows(QList<Row> rows) {
    m_rows = std::move(rows);
    m_contentWidths.fill(0);
    setHeader(m_header);
    for (const Row& row : std::as_const(m_rows)) {
        for (qsizetype c = 0; c < std::min(row.cells.size(), m_contentWidths.size()); ++c) {
            // Fixed and stretching columns do not depend on their content, so measuring their
            // cells would be wasted work.
            if (m_columns[c].fixedWidth == 0 && !m_columns[c].stretch) {
                m_contentWidths[c] = std::max(m_contentWidths[c], naturalWidth(row.cells[c]));
            }
        }
    }
    updateGeometry();
    update();
}

qreal CostTable::naturalWidth(const Cell& cell) const {
    switch (cell.kind) {
    case Cell::Kind::text:
        return QFontMetricsF(cell.font).horizontalAdvance(cell.text);
    case Cell::Kind::figure:
        return FigureText::width(cell.text, cell.font);
    // A bar has no width of its own; its column gets one from a fixed width, a minimum or the
    // stretch.
    case Cell::Kind::share:
        return 0;
    case Cell::Kind::mark: {
        // Adds up the same parts and gaps as paintCell lays out, so a mark cell given its natural
        // width shows its text uncut.
        qreal width = markSize + markSpacing + QFontMetricsF(cell.font).horizontalAdvance(cell.text);
        if (RouteBadge::isShown(cell.route)) {
            width += markSpacing + RouteBadge::sizeFor(cell.route).width();
        }
        return width;
    }
    }
    return 0;
}

// A fixed width wins over everything, and a stretching column starts from its minimum. Otherwise
// the content is rounded up and held between the bounds, a maximum of zero meaning none: content
// of 133.2 with bounds 40 and 120 becomes 134, then 120. If the bounds conflict, the maximum wins.
qreal CostTable::baseWidth(int column) const {
    const Column& spec = m_columns[column];
    if (spec.fixedWidth > 0) {
        return spec.fixedWidth;
    }
    if (spec.stretch) {
        return spec.minWidth;
    }
    const qreal content = std::max<qreal>(spec.minWidth, std::ceil(m_contentWidths[column]));
    return spec.maxWidth > 0 ? std::min<qreal>(content, spec.maxWidth) : content;
}

// Returns each column's left edge and width. Width left after the base widths and gaps is split
// evenly among the stretching columns. At width 500 with gaps of 10, a fixed 100, a stretch from
// 50 and a content of 60 use 230; the extra 270 goes to the second, giving edges 0, 110 and 440
// and widths 100, 320 and 60. Below 230 nothing shrinks, and the columns run past the width.
QList<QPair<qreal, qreal>> CostTable::columnGeometry(qreal width) const {
    const int count = int(m_columns.size());
    qreal used = m_columnSpacing * std::max(0, count - 1);
    int stretching = 0;
    for (int c = 0; c < count; ++c) {
        used += baseWidth(c);
        stretching += m_columns[c].stretch && m_columns[c].fixedWidth == 0 ? 1 : 0;
    }
    const qreal extra = stretching > 0 ? std::max<qreal>(0, width - used) / stretching : 0;
    QList<QPair<qreal, qreal>> geometry;
    qreal x = 0;
    for (int c = 0; c < count; ++c) {
        const bool grows = m_columns[c].stretch && m_columns[c].fixedWidth == 0;
        const qreal w = baseWidth(c) + (grows ? extra : 0);
        geometry.append({x, w});
        x += w + m_columnSpacing;
    }
    return geometry;
}

int CostTable::rowsTop() const {
    // The header line, a gap, the one-pixel divider and a second gap: a line of 15 puts the first
    // row at 32.
    return m_header.isEmpty() ? 0 : costTableLineHeight(costTableHeaderFont()) + 2 * dividerGap + 1;
}

int CostTable::totalHeight() const {
    const int rows = int(m_rows.size());
    // Spacing goes between rows and not after the last: three rows of 20 with a spacing of 6 make
    // 72.
    const int body = rows > 0 ? rows * m_rowHeight + (rows - 1) * m_rowSpacing : 0;
    // A header without rows keeps its divider and nothing under it.
    return rows > 0 ? rowsTop() + body : std::max(0, rowsTop() - dividerGap);
}

QRect CostTable::rowRect(int row) const {
    return QRect(0, rowsTop() + row * (m_rowHeight + m_rowSpacing), width(), m_rowHeight);
}

int CostTable::rowAt(const QPoint& position) const {
    const int offset = position.y() - rowsTop();
    // Must come before the division, which rounds towards zero: a point slightly above the rows
    // would otherwise count as row 0.
    if (offset < 0 || m_rows.isEmpty()) {
        return -1;
    }
    const int row = offset / (m_rowHeight + m_rowSpacing);
    // The division also assigns the spacing under a row to that row, so the rectangle is checked:
    // with rows of 20 and a spacing of 6, an offset of 23 gives row 0 but lies outside it, and the
    // answer is -1.
    return row < m_rows.size() && rowRect(row).contains(position) ? row : -1;
}

QSize CostTable::sizeHint() const {
    // At width zero nothing is left to stretch, so the end of the last column is the sum of the
    // base widths and gaps.
    const QList<QPair<qreal, qreal>> columns = columnGeometry(0);
    const qreal width = columns.isEmpty() ? 0 : columns.last().first + columns.last().second;
    return QSize(int(std::ceil(width)), totalHeight());
}

// The same as the size hint, so a layout that respects it does not squeeze the columns below their
// base widths.
QSize CostTable::minimumSizeHint() const {
    return sizeHint();
}

AccessibleItems::Item CostTable::accessibleItem(int index) const {
    // value() yields an empty row for an index out of range, where operator[] would be invalid.
    return {m_rows.value(index).accessibleName, QString(), rowRect(index)};
}

// Tooltips belong to cells, so the column under the pointer is looked up with the geometry used
// for painting. The box passed to showText makes the tip go away once the pointer leaves the cell.
// Over a gap, or a cell without a tip, the one still showing is hidden.
bool CostTable::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0) {
            const QList<QPair<qreal, qreal>> columns = columnGeometry(width());
            for (int c = 0; c < columns.size() && c < m_rows[row].cells.size(); ++c) {
                const QRect box(int(columns[c].first), rowRect(row).top(), int(std::ceil(columns[c].second)),
                                m_rowHeight);
                const QString& tip = m_rows[row].cells[c].toolTip;
                if (box.contains(help->pos()) && !tip.isEmpty()) {
                    QToolTip::showText(help->globalPos(), PlainText::toolTip(tip), this, box);
                    return true;
                }
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CostTable::paintEvent(QPaintEvent* event) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QPair<qreal, qreal>> columns = columnGeometry(width());
    if (!m_header.isEmpty()) {
        const int height = costTableLineHeight(costTableHeaderFont());
        for (int c = 0; c < columns.size() && c < m_header.size(); ++c) {
            const QRectF box(columns[c].first, 0, columns[c].second, height);
            paintCell(painter, Cell::plain(m_header[c], costTableHeaderFont(), ColorRole::muted), box,
                      m_columns[c].align);
        }
        painter.fillRect(QRectF(0, height + dividerGap, width(), 1), tokens.color(ColorRole::border));
    }
    // Only the rows the paint event reaches: a long table in a scroll area paints a screenful.
    const QRect exposed = event->rect();
    const int step = m_rowHeight + m_rowSpacing;
    // With rows starting at 32 and a step of 26, an exposed strip from 100 to 300 paints rows 2 to
    // 10. A strip that begins in the header starts at row 0, and an empty table gives a last row
    // of -1, so the loop does not run.
    const int first = std::max(0, (exposed.top() - rowsTop()) / step);
    const int last = std::min(int(m_rows.size()) - 1, (exposed.bottom() - rowsTop()) / step);
    for (int r = first; r <= last; ++r) {
        const QRect row = rowRect(r);
        for (int c = 0; c < columns.size() && c < m_rows[r].cells.size(); ++c) {
            const QRectF box(columns[c].first, row.top(), columns[c].second, m_rowHeight);
            paintCell(painter, m_rows[r].cells[c], box, m_columns[c].align);
        }
    }
}

// The alignment applies to texts and figures; a bar fills its box and a mark cell is laid out from
// the left.
void CostTable::paintCell(QPainter& painter, const Cell& cell, const QRectF& box, Align align) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const Qt::Alignment horizontal = align == Align::leading ? Qt::AlignLeft : Qt::AlignRight;
    switch (cell.kind) {
    case Cell::Kind::text: {
        painter.setFont(cell.font);
        painter.setPen(tokens.color(cell.color));
        const QString shown = elidedText(cell.text, cell.font, box.width(), Qt::ElideRight, cell.cut);
        painter.drawText(box, horizontal | Qt::AlignVCenter, shown);
        return;
    }
    case Cell::Kind::figure:
        painter.setPen(tokens.color(cell.color));
        FigureText::draw(painter, box, FigureText::elided(cell.text, cell.font, box.width()), cell.font,
                         horizontal);
        return;
    case Cell::Kind::share:
        ShareBar::paint(painter, box, cell.fraction, cell.color, cell.opacity);
        return;
    case Cell::Kind::mark: {
        const QRectF mark(box.left(), box.center().y() - markSize / 2, markSize, markSize);
        ModelMark::paint(painter, mark, markSize, cell.logo, cell.markName, false);
        qreal textLeft = mark.right() + markSpacing;
        qreal textRight = box.right();
        const bool badge = RouteBadge::isShown(cell.route);
        const QSizeF badgeSize = badge ? RouteBadge::sizeFor(cell.route) : QSizeF();
        if (badge) {
            // The badge's room is set aside before the text is shortened, so a long name gives way
            // and the badge stays whole.
            textRight -= badgeSize.width() + markSpacing;
        }
        painter.setFont(cell.font);
        painter.setPen(tokens.color(cell.color));
        const QFontMetricsF metrics(cell.font);
        const QString shown = elidedText(cell.text, metrics, std::max<qreal>(0, textRight - textLeft),
                                         Qt::ElideRight, cell.cut);
        painter.drawText(QRectF(textLeft, box.top(), std::max<qreal>(0, textRight - textLeft), box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (badge) {
            // The badge follows the text as shown, after any shortening, instead of sitting at the
            // column's right edge.
            const qreal x = textLeft + metrics.horizontalAdvance(shown) + markSpacing;
            RouteBadge::paint(painter,
                              QRectF(QPointF(x, box.center().y() - badgeSize.height() / 2), badgeSize),
                              cell.route);
        }
        return;
    }
    }
}

} // namespace parlane
