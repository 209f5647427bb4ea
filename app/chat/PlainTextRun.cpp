#include "chat/PlainTextRun.h"

#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace parlane {

PlainTextRun::PlainTextRun(ColorRole role, const QFont& font, qreal lineSpacing, QWidget* parent)
    : InlineTextView(parent)
    , m_role(role)
    , m_lineSpacing(lineSpacing) {
    setFont(font);
    document()->setDefaultFont(font);
    applyColor();
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &PlainTextRun::applyColor);
}

void PlainTextRun::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    // A text that grows (reasoning streaming in) is appended to, not laid out again from its start.
    const bool grows = !m_text.isEmpty() && text.startsWith(m_text);
    const QString added = text.mid(m_text.size());
    m_text = text;
    if (!grows) {
        rebuild();
        return;
    }
    m_naturalWidth = -1;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(added, plainFormat());
    updateGeometry();
    update();
}

QTextCharFormat PlainTextRun::plainFormat() const {
    QTextCharFormat plain;
    plain.setFont(font());
    return plain;
}

void PlainTextRun::setTextFont(const QFont& font, qreal lineSpacing) {
    setFont(font);
    document()->setDefaultFont(font);
    m_lineSpacing = lineSpacing;
    rebuild();
}

void PlainTextRun::rebuild() {
    m_naturalWidth = -1;
    QTextDocument& shown = *document();
    shown.clear();
    QTextBlockFormat spaced;
    spaced.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(&shown);
    cursor.setBlockFormat(spaced);
    cursor.setBlockCharFormat(plainFormat());
    // Each line feed opens a paragraph of the same spacing; nothing of the text is read as markup.
    cursor.insertText(m_text, plainFormat());
    updateGeometry();
    update();
}

void PlainTextRun::applyColor() {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, DesignTokens::shared().color(m_role));
    setPalette(colors);
    update();
}

int PlainTextRun::naturalWidth() const {
    if (m_naturalWidth < 0) {
        const QFontMetricsF metrics(font());
        qreal widest = 0;
        for (const QStringView line : QStringView(m_text).split(u'\n')) {
            widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        }
        // A caret's width past the end, so the widest line does not wrap at exactly its own width.
        m_naturalWidth = int(std::ceil(widest)) + 1;
    }
    return m_naturalWidth;
}

int PlainTextRun::heightForWidth(int width) const {
    if (width <= 0) {
        return sizeHint().height();
    }
    // The document keeps the spacing after its last line too.
    return std::max(0, InlineTextView::heightForWidth(width) - int(std::round(m_lineSpacing)));
}

QSize PlainTextRun::sizeHint() const {
    const QSize hint = InlineTextView::sizeHint();
    if (document()->textWidth() <= 0) {
        return hint; // one line, before the text is laid out
    }
    return {hint.width(), std::max(0, hint.height() - int(std::round(m_lineSpacing)))};
}

} // namespace parlane
