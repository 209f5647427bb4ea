#pragma once
// A Markdown table: its painted grid in a horizontal scroll area, so a table wider than the message
// column scrolls sideways, with a context menu that copies it as tab-separated text. Main thread only.
#include "text/MDTable.h"

#include <QScrollArea>

namespace parlane {

class TableGrid;

class TableBlockView : public QScrollArea {
    Q_OBJECT

public:
    TableBlockView(const MDTable& table, qreal fontSize, QWidget* parent = nullptr);

    TableGrid* grid() const { return m_grid; }
    const MDTable& table() const { return m_table; }

    // The table as tab-separated lines: header first, cells as plain text, short rows not padded.
    // Tabs and line breaks inside a cell become spaces so that pasted columns stay in place.
    static QString tsv(const MDTable& table);
    void copyAsTSV() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    MDTable m_table;
    TableGrid* m_grid;
};

} // namespace parlane
