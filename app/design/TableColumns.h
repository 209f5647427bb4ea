#pragma once
// TableColumns: a table's column widths, each between a least and a greatest width around an ideal
// one, fitted to the table's width as it changes. With room, every column takes its ideal width and
// what is left goes to the columns without a greatest width; with less room, the columns give up
// width down to their least, each in proportion to what it can give. No column goes below its least
// width: the table scrolls sideways instead. A least width is at least what the column's title needs
// on the header (the view's model is set first), so a layout check can hold the table to them. Main
// thread only.
#include <QList>
#include <QObject>

class QHeaderView;
class QTableView;
class QWidget;

namespace parlane {

class TableColumns : public QObject {
    Q_OBJECT

public:
    struct Column {
        int minimum = 0;
        int ideal = 0;
        int maximum = 0; // 0: no greatest width
        bool operator==(const Column&) const = default;
    };
    // A column of one width whatever the room.
    static Column fixed(int width) { return {width, width, width}; }

    // Sizes the columns of `view` (one entry per column of its model, in order) from now on; the
    // object belongs to the view.
    TableColumns(QTableView* view, QList<Column> columns);

    // The widths of `columns` in `available` pixels.
    static QList<int> fit(const QList<Column>& columns, int available);
    // The least widths a header's table declared; empty for a table not sized here.
    static QList<int> minimumWidths(const QHeaderView& header);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QTableView* m_view;
    // Compared without going through the view: the viewport's own destruction, inside the view's,
    // still reaches the filter.
    QWidget* m_viewport;
    QList<Column> m_columns;
};

} // namespace parlane
