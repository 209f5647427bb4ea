#pragma once
// A block with a widget of its own (code, table, display formula) in the Markdown column: the widget
// set in at its indent below the space its nesting asks for, with the markers of the list items it
// opens drawn beside it and the bars of the quotes it stands in told to the view. Main thread only.
#include "rendering/FlowDecoration.h"

#include <QList>
#include <QWidget>

namespace parlane {

class BlockSlot : public QWidget {
    Q_OBJECT

public:
    // Takes `block` as a child, `indent` px from the column's leading edge and `gap` px down.
    BlockSlot(QWidget* block, qreal indent, int gap, const QList<QuoteBar>& bars,
              const QList<PlacedMarker>& markers, QWidget* parent = nullptr);

    QWidget* block() const { return m_block; }
    int gap() const { return m_gap; }
    // Where the bars of the quotes the block stands in go: beside the block, and over the space above
    // it when the quote began above.
    QList<BarSpan> quoteBarSpans() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_block;
    int m_gap;
    QList<QuoteBar> m_bars;
    QList<PlacedMarker> m_markers;
};

} // namespace parlane
