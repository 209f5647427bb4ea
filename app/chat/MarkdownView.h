#pragma once
// An answer's Markdown drawn as native widgets, also while it streams: one `ChunkView` per chunk of
// the shared parser, keyed by the chunk's position. Setting a new text keeps every chunk view whose
// source is unchanged and rebuilds only the others (while streaming, the last one). Width changes
// relayout the existing views without rebuilding them. Main thread only.
#include "chat/BlockContext.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace parlane {

class ChunkView;

class MarkdownView : public QWidget {
    Q_OBJECT

public:
    // `fontSize` is S, the transcript font size handed down by the screen.
    explicit MarkdownView(qreal fontSize = 14, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    qreal fontSize() const { return m_context.fontSize; }
    void setFontSize(qreal fontSize);

    // The chunk views in order, and how many chunk views were built since the view was made.
    int chunkCount() const { return int(m_chunks.size()); }
    ChunkView* chunkView(int index) const { return m_chunks.value(index); }
    int chunkBuilds() const { return m_chunkBuilds; }

private:
    void rebuildAll();

    QString m_text;
    BlockContext m_context;
    QVBoxLayout* m_layout;
    QList<ChunkView*> m_chunks;
    int m_chunkBuilds = 0;
};

} // namespace parlane
