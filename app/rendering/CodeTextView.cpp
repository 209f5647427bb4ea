#include "rendering/CodeTextView.h"

#include "rendering/CodeFont.h"
#include "rendering/ContextMenuHost.h"
#include "rendering/KeptGlyphs.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// Applies the cached token ranges to each block of the document as Qt lays it out.
class TokenFormatter : public QSyntaxHighlighter {
public:
    TokenFormatter(std::shared_ptr<const HighlightedCode> code, ColorScheme scheme, QTextDocument* document)
        : QSyntaxHighlighter(document)
        , m_code(std::move(code)) {
        for (int kind = 0; kind <= int(TokenKind::Punctuation); ++kind) {
            if (const auto color = CodeHighlighting::color(TokenKind(kind), scheme)) {
                m_formats[size_t(kind)].setForeground(*color);
            }
        }
    }

protected:
    void highlightBlock(const QString& text) override {
        const int blockStart = currentBlock().position();
        const int blockEnd = blockStart + int(text.size());
        const QList<HighlightedCode::Range>& ranges = m_code->ranges;
        auto range = std::lower_bound(
            ranges.cbegin(), ranges.cend(), blockStart,
            [](const HighlightedCode::Range& r, int at) { return r.start + r.length <= at; });
        for (; range != ranges.cend() && range->start < blockEnd; ++range) {
            const int from = std::max(range->start, blockStart);
            const int to = std::min(range->start + range->length, blockEnd);
            setFormat(from - blockStart, to - from, m_formats[size_t(range->kind)]);
        }
    }

private:
    std::shared_ptr<const HighlightedCode> m_code;
    std::array<QTextCharFormat, 9> m_formats;
};

} // namespace

CodeTextView::CodeTextView(std::shared_ptr<const HighlightedCode> code, qreal fontSize, QWidget* parent)
    : QTextEdit(parent)
    , m_code(std::move(code)) {
    setObjectName(QStringLiteral("code-body"));
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The wrap mode and the formatter are set before the text, so the code is laid out and coloured
    // once, as it is inserted.
    setWrap(false);
    QTextDocument* text = document();
    // Fonts are sized in pixels, so the viewport's metrics change nothing; without them the layout
    // no longer asks the widget for its screen at every run of code.
    text->documentLayout()->setPaintDevice(nullptr);
    text->setDocumentMargin(12);
    keepShapedGlyphs(text);
    text->setDefaultFont(CodeFont::forCode(m_code->code, fontSize * 0.9));
    new TokenFormatter(m_code, DesignTokens::shared().colorScheme(), text);
    QTextCursor cursor(text);
    cursor.beginEditBlock();
    QTextBlockFormat spacing;
    spacing.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(spacing);
    cursor.insertText(m_code->code);
    cursor.endEditBlock();
    // Shown from its first column, not scrolled to where the cursor was left by loading the text.
    moveCursor(QTextCursor::Start);
}

void CodeTextView::setWrap(bool wrap) {
    m_wrap = wrap;
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateGeometry();
}

int CodeTextView::heightForWidth(int width) const {
    QTextDocument* text = document();
    if (m_wrap) {
        const qreal shown = text->textWidth();
        if (shown == width) {
            return int(std::ceil(text->size().height()));
        }
        text->setTextWidth(width);
        const int height = int(std::ceil(text->size().height()));
        // A layout may ask about a width the view never takes: shown code stays wrapped at its own width
        // (hidden code is resized before it is drawn).
        if (isVisible() && shown > 0 && viewport()->width() == int(shown)) {
            text->setTextWidth(shown);
        }
        return height;
    }
    const int height = int(std::ceil(text->size().height()));
    const bool overflows = text->idealWidth() > width;
    return height + (overflows ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize CodeTextView::sizeHint() const {
    const int width = int(std::ceil(document()->idealWidth()));
    return {width, heightForWidth(std::max(width, 1))};
}

QVariant CodeTextView::loadResource(int, const QUrl&) {
    return {};
}

void CodeTextView::wheelEvent(QWheelEvent* event) {
    // Sideways scrolling stays here; vertical scrolling belongs to the transcript.
    const QPoint delta = event->angleDelta();
    if (!m_wrap && std::abs(delta.x()) > std::abs(delta.y())) {
        QTextEdit::wheelEvent(event);
        return;
    }
    event->ignore();
}

void CodeTextView::contextMenuEvent(QContextMenuEvent* event) {
    if (ContextMenuHost::covers(this)) {
        event->ignore();
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

} // namespace parlane
