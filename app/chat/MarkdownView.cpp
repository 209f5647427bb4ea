/*
 * Turns Markdown into a column of chunk views and updates it by comparing the new chunks with the
 * ones on show, position by position. The list of views and the layout hold the same widgets in
 * the same order, and each change has to touch both. A new font size or colour scheme goes through
 * a full rebuild, because the views are built from the context as it stood then.
 */
#include "chat/MarkdownView.h"

#include "chat/ChunkView.h"
#include "design/DesignTokens.h"
#include "text/MarkdownParser.h"

#include <QVBoxLayout>

namespace parlane {

MarkdownView::MarkdownView(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_context.fontSize = fontSize;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("markdown-view"));
    // Colours are written into the built texts, so a new appearance rebuilds them.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &MarkdownView::rebuildAll);
}

void MarkdownView::setText(const QString& text) {
    // The second test lets an unchanged text through when no views exist, which is what rebuildAll
    // depends on.
    if (text == m_text && !m_chunks.isEmpty()) {
        return;
    }
    m_text = text;
    const QList<MDChunk> chunks = MarkdownParser::shared().chunks(text);
    for (qsizetype index = 0; index < chunks.size(); ++index) {
        const MDChunk& chunk = chunks[index];
        if (index < m_chunks.size() && m_chunks[index]->source() == chunk.source) {
            continue;
        }
        auto* built = new ChunkView(chunk, m_context, this);
        ++m_chunkBuilds;
        if (index < m_chunks.size()) {
            // replaceWidget hands back the old layout item, which the caller owns, and leaves the
            // old widget alive: both need their own delete.
            delete m_layout->replaceWidget(m_chunks[index], built);
            delete m_chunks[index];
            m_chunks[index] = built;
        } else {
            m_layout->addWidget(built);
            m_chunks.append(built);
        }
    }
    // Chunks past the end of a shortened text go; deleting a widget also takes it out of its
    // layout.
    while (m_chunks.size() > chunks.size()) {
        delete m_chunks.takeLast();
    }
}

void MarkdownView::setFontSize(qreal fontSize) {
    if (fontSize == m_context.fontSize) {
        return;
    }
    m_context.fontSize = fontSize;
    rebuildAll();
}

void MarkdownView::rebuildAll() {
    qDeleteAll(m_chunks);
    m_chunks.clear();
    // setText takes a reference, so it is given a copy that outlives the clearing of m_text.
    const QString text = m_text;
    m_text.clear();
    setText(text);
}

} // namespace parlane
