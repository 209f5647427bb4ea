#pragma once
// Lays Markdown blocks into the column of a Markdown view, after what it already holds. Paragraphs,
// headings, lists, quotes, raw HTML and rules go one after the other into the text run the column ends
// with (one `InlineTextView`, one document), or a new one; code, tables and display formulas get
// widgets of their own, each in a `BlockSlot`. Every element gets the space above it that its place in
// the Markdown asks for: 10 px between top-level blocks, 8 inside a quote, 5 between list items and 6
// inside one, plus a heading's own padding. Quotes indent their blocks past a bar and draw them in the
// secondary colour; list items hang past their marker. Main thread only.
#include "rendering/BlockContext.h"
#include "rendering/FlowDecoration.h"
#include "text/MDBlock.h"

#include <QList>
#include <QTextCursor>

class QTextBlockFormat;
class QWidget;

namespace parlane {

class InlineTextView;

class FlowBuilder {
public:
    // Appends to `segments` (the column's widgets, in order); new widgets are children of `parent`.
    FlowBuilder(QList<QWidget*>& segments, const BlockContext& context, QWidget* parent);
    ~FlowBuilder();
    FlowBuilder(const FlowBuilder&) = delete;
    FlowBuilder& operator=(const FlowBuilder&) = delete;

    // Top-level blocks: the first one at the top of an empty column, the others 10 px apart.
    void append(const QList<MDBlock>& blocks);

    // A heading's size factor and top padding, its level clamped to 1…6.
    static qreal headingFactor(int level);
    static int headingTopPadding(int level);

private:
    void appendBlocks(const QList<MDBlock>& blocks, int spacing);
    void appendBlock(const MDBlock& block);
    void appendText(const QList<MDInline>& inlines, qreal size, QFont::Weight weight, int level);
    void appendLiteral(const QString& text);
    void appendRule();
    void appendQuote(const MDBlock& quote);
    void appendList(const MDBlock& list);
    void appendWidget(QWidget* block);
    // Starts a block of text for the next element, in the current run or a new one.
    void openTextBlock(QTextBlockFormat format);
    InlineTextView* newRun();
    void closeRun();
    QList<QuoteBar> takeBars();
    QColor textColor() const;

    QList<QWidget*>& m_segments;
    BlockContext m_context;
    QWidget* m_parent;
    InlineTextView* m_run = nullptr; // the run being written, while the column ends with text
    QTextCursor m_cursor;
    int m_gap = 0;                 // the space above the next element
    qreal m_indent = 0;            // where the next element's text begins
    QList<QuoteBar> m_bars;        // the quotes the next element stands in
    QList<PlacedMarker> m_markers; // the markers the next element opens with
};

} // namespace parlane
