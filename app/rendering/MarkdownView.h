#pragma once
// An answer's Markdown drawn as native widgets, also while it streams. The chunks of the shared parser
// are laid one after the other into one column by `FlowBuilder`: runs of text blocks share one text
// view (one document, laid out once at the width it is shown at), code, tables and display formulas
// have their own widgets. Each chunk is remembered by a `ChunkView`, keyed by its position. Setting a
// new text keeps every chunk up to the first whose source changed and rebuilds from there (while
// streaming, the last one: its blocks are cut from the end of the column and laid again). Width
// changes relayout the existing views without rebuilding them. Main thread only.
#include "rendering/BlockContext.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace parlane {

class ChunkView;
class ColumnLayout;
class InlineTextView;

class MarkdownView : public QWidget {
    Q_OBJECT

public:
    // `fontSize` is S, the transcript font size handed down by the screen.
    explicit MarkdownView(qreal fontSize = 14, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    qreal fontSize() const { return m_context.fontSize; }
    void setFontSize(qreal fontSize);

    // The chunks in order, and how many chunks were built since the view was made.
    int chunkCount() const { return int(m_chunks.size()); }
    ChunkView* chunkView(int index) const { return m_chunks.value(index); }
    int chunkBuilds() const { return m_chunkBuilds; }

    // The column's widgets in order: text runs (`InlineTextView`) and block slots (`BlockSlot`).
    const QList<QWidget*>& segments() const { return m_segments; }

    // Sums the column's parts without laying any text out (layouts ask heightForWidth).
    QSize sizeHint() const override;

protected:
    // Draws each quote's bar once, behind the parts it runs beside.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildAll();
    // The text run a rebuild from chunk `kept` writes into again, if any.
    InlineTextView* continuedRun(qsizetype kept) const;
    // Drops chunk `index` and every later one, with what they drew.
    void cutFrom(qsizetype index);

    QString m_text;
    BlockContext m_context;
    ColumnLayout* m_layout;
    QList<ChunkView*> m_chunks;
    QList<QWidget*> m_segments;
    int m_chunkBuilds = 0;
};

} // namespace parlane
