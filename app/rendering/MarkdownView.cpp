#include "rendering/MarkdownView.h"

#include "design/DesignTokens.h"
#include "rendering/BlockSlot.h"
#include "rendering/ChunkView.h"
#include "rendering/ColumnLayout.h"
#include "rendering/FlowBuilder.h"
#include "rendering/InlineTextView.h"
#include "text/MarkdownParser.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace parlane {

namespace {

// Whether a kept chunk still has the parser's source. The two are usually one shared text, equal without
// reading it; an equal copy is shared from then on, so a long answer's chunks are not compared in full
// again at every delta.
bool keeps(ChunkView& kept, const QString& parsed) {
    if (kept.source().size() == parsed.size() && kept.source().isSharedWith(parsed)) {
        return true;
    }
    if (kept.source() != parsed) {
        return false;
    }
    kept.setSource(parsed);
    return true;
}

} // namespace

MarkdownView::MarkdownView(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    // Parts touch: each keeps the space above it itself, as it depends on the Markdown around it.
    , m_layout(new ColumnLayout(this)) {
    m_context.fontSize = fontSize;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("markdown-view"));
    // A streaming answer grows at its end: only the new part and the rebuilt chunk are repainted.
    setAttribute(Qt::WA_StaticContents);
    // Colours are written into the built texts, so a new appearance rebuilds them.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &MarkdownView::rebuildAll);
}

void MarkdownView::setText(const QString& text) {
    if (text == m_text && !m_chunks.isEmpty()) {
        return;
    }
    m_text = text;
    const QList<MDChunk> chunks = MarkdownParser::shared().chunks(text);
    qsizetype kept = 0;
    while (kept < chunks.size() && kept < m_chunks.size() && keeps(*m_chunks[kept], chunks[kept].source)) {
        ++kept;
    }
    if (kept == chunks.size() && kept == m_chunks.size()) {
        return;
    }
    // The view draws the quote bars beside its parts: from the first part touched down, they may change.
    const qsizetype touched = kept < m_chunks.size() ? m_chunks[kept]->segment() : m_segments.size() - 1;
    int changedTop = 0;
    if (touched >= 0 && touched < m_segments.size()) {
        changedTop = m_segments[touched]->y();
        // Within a text run, from the block the rebuild starts in (the one it is cut after).
        if (const auto* run = qobject_cast<InlineTextView*>(m_segments[touched])) {
            const int cut =
                kept < m_chunks.size() ? m_chunks[kept]->cutFrom() : run->document()->characterCount() - 1;
            if (cut >= 0) {
                changedTop += run->blockTop(cut);
            }
        }
    }
    // The text run the rebuild continues (cut, then written again) changes in one edit: its document is
    // laid out once, from the first block touched, and no cursor measures a line in between.
    QTextCursor edit;
    if (InlineTextView* run = continuedRun(kept)) {
        edit = QTextCursor(run->document());
        edit.beginEditBlock();
    }
    cutFrom(kept);
    const qsizetype before = m_segments.size();
    {
        FlowBuilder builder(m_segments, m_context, this);
        for (qsizetype index = kept; index < chunks.size(); ++index) {
            // A chunk continues the text run the column ends with, or starts the next widget.
            const auto* run =
                m_segments.isEmpty() ? nullptr : qobject_cast<InlineTextView*>(m_segments.last());
            const int cut = run != nullptr ? run->document()->characterCount() - 1 : -1;
            const qsizetype segment = run != nullptr ? m_segments.size() - 1 : m_segments.size();
            m_chunks.append(new ChunkView(chunks[index].source, segment, cut, this));
            ++m_chunkBuilds;
            builder.append(chunks[index].blocks);
        }
    }
    if (!edit.isNull()) {
        edit.endEditBlock();
    }
    for (qsizetype index = before; index < m_segments.size(); ++index) {
        m_layout->addWidget(m_segments[index]);
    }
    update(0, changedTop, width(), height() - changedTop);
}

InlineTextView* MarkdownView::continuedRun(qsizetype kept) const {
    if (kept < m_chunks.size()) {
        // The first chunk rebuilt continues a run when its blocks were cut into an earlier chunk's text.
        const ChunkView* first = m_chunks[kept];
        return first->cutFrom() >= 0 ? qobject_cast<InlineTextView*>(m_segments.value(first->segment()))
                                     : nullptr;
    }
    return m_segments.isEmpty() ? nullptr : qobject_cast<InlineTextView*>(m_segments.last());
}

void MarkdownView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view keeps what it drew when it only grows taller (its parts repaint what they change); a new
    // width lays the parts out again, and the quote bars beside them move.
    if (event->oldSize().width() != width()) {
        update();
    }
}

void MarkdownView::cutFrom(qsizetype index) {
    if (index >= m_chunks.size()) {
        return;
    }
    const ChunkView* first = m_chunks[index];
    qsizetype keptSegments = first->segment();
    if (first->cutFrom() >= 0) {
        // The chunk's blocks continue an earlier chunk's text: cut them from the end of that run.
        auto* run = static_cast<InlineTextView*>(m_segments[keptSegments]);
        QTextCursor tail(run->document());
        tail.setPosition(first->cutFrom());
        // Removing the blocks after it hands the last kept block the formats of the last removed one.
        const QTextBlockFormat kept = tail.blockFormat();
        const QTextCharFormat keptChars = tail.blockCharFormat();
        tail.beginEditBlock();
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
        tail.setBlockFormat(kept);
        tail.setBlockCharFormat(keptChars);
        tail.endEditBlock();
        ++keptSegments;
    }
    while (m_segments.size() > keptSegments) {
        delete m_segments.takeLast();
    }
    while (m_chunks.size() > index) {
        delete m_chunks.takeLast();
    }
}

void MarkdownView::paintEvent(QPaintEvent*) {
    QList<BarSpan> spans;
    for (QWidget* segment : m_segments) {
        QList<BarSpan> own;
        if (const auto* run = qobject_cast<InlineTextView*>(segment)) {
            own = run->quoteBarSpans();
        } else if (const auto* slot = qobject_cast<BlockSlot*>(segment)) {
            own = slot->quoteBarSpans();
        }
        for (BarSpan& span : own) {
            span.top += segment->y();
            span.bottom += segment->y();
            spans.append(span);
        }
    }
    if (spans.isEmpty()) {
        return;
    }
    QPainter painter(this);
    for (const BarSpan& bar : FlowDecoration::joined(spans)) {
        FlowDecoration::paintBar(painter, bar.x, bar.top, bar.bottom);
    }
}

QSize MarkdownView::sizeHint() const {
    return m_layout->sizeHint();
}

void MarkdownView::setFontSize(qreal fontSize) {
    if (fontSize == m_context.fontSize) {
        return;
    }
    m_context.fontSize = fontSize;
    rebuildAll();
}

void MarkdownView::rebuildAll() {
    cutFrom(0);
    const QString text = m_text;
    m_text.clear();
    setText(text);
}

} // namespace parlane
