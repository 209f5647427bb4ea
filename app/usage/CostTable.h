#pragma once
// The grids of the usage report (routes, models, kinds, projects), painted as one widget: a few
// columns, an optional header with a divider under it, and rows of cells: plain text, figures with
// digits of equal width, share bars, or a mark before a name with a route badge after it. Columns are
// as wide as their widest cell (or a fixed width), and stretching columns share the width left over.
// Only the rows in view are painted, so a table of hundreds of rows costs little to build and to lay
// out again. Each row is one element for assistive technologies (its own spoken text); a cell may
// carry a tooltip, shown verbatim. Main thread only.
#include "design/AccessibleItems.h"
#include "design/DesignTokens.h"
#include "design/TextElision.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace parlane {

class CostTable : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    enum class Align { leading, trailing };

    struct Column {
        Align align = Align::trailing;
        int fixedWidth = 0; // 0: as wide as the widest cell (at least minWidth)
        int minWidth = 0;
        bool stretch = false; // at least minWidth, plus a share of the width left by the others
        int maxWidth = 0;     // a cap on the widest cell's width (0: none); longer texts are cut
    };

    struct Cell {
        enum class Kind { text, figure, share, mark };
        Kind kind = Kind::text;
        QString text;
        QFont font;
        ColorRole color = ColorRole::text;
        double fraction = 0;         // share: the part filled
        qreal opacity = 1;           // share: the fill is `color` at this opacity
        std::optional<QString> logo; // mark: the logo key and the name the mark is drawn from
        QString markName;
        QString route; // mark: the badge after the text ("direct" shows none)
        QString toolTip;
        // What cutting the text loses: a name of prose gives way (its whole text in `toolTip`).
        TextCut cut = TextCut::information;

        static Cell plain(const QString& text, const QFont& font, ColorRole color);
        static Cell figure(const QString& text, const QFont& font, ColorRole color);
        static Cell share(double fraction, ColorRole color, qreal opacity = 1);
        static Cell marked(const std::optional<QString>& logo, const QString& markName, const QString& text,
                           const QString& route, const QFont& font);
    };

    struct Row {
        QList<Cell> cells;
        QString accessibleName;
    };

    static constexpr qreal markSize = 15;
    static constexpr int markSpacing = 6;

    CostTable(QList<Column> columns, int columnSpacing, int rowSpacing, QWidget* parent = nullptr);

    // Header texts, one per column, in the caption font and `muted`, with a divider under them.
    void setHeader(const QStringList& titles);
    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }

    // Each column's left edge and width when the table is `width` wide.
    QList<QPair<qreal, qreal>> columnGeometry(qreal width) const;
    QRect rowRect(int row) const;
    // The row under `position`, or −1.
    int rowAt(const QPoint& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int accessibleItemCount() const override { return int(m_rows.size()); }
    Item accessibleItem(int index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal naturalWidth(const Cell& cell) const;
    qreal baseWidth(int column) const;
    int rowsTop() const;
    int totalHeight() const;
    void paintCell(QPainter& painter, const Cell& cell, const QRectF& box, Align align) const;

    QList<Column> m_columns;
    int m_columnSpacing;
    int m_rowSpacing;
    int m_rowHeight;
    QStringList m_header;
    QList<Row> m_rows;
    QList<qreal> m_contentWidths; // the widest cell of each column, header included
};

} // namespace parlane
