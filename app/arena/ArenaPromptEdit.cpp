/*
 * Keeps the prompt editor exactly as tall as its wrapped text, within two bounds. Text changes,
 * width changes and new bounds all lead to the same fitting step, which counts the laid-out lines,
 * fixes the height and decides whether a scroll bar may appear.
 */
#include "arena/ArenaPromptEdit.h"

#include "design/DesignTokens.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

ArenaPromptEdit::ArenaPromptEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(u"compare-prompt"_s);
    setAccessibleName(u"Invite à comparer"_s);
    setPlaceholderText(u"Écris l'invite envoyée à tous les modèles…"_s);
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of typing a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(DesignTokens::font(FontRole::body));
    // The prompt box draws the background.
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    setStyleSheet(u"QPlainTextEdit { background: transparent; }"_s);
    connect(document(), &QTextDocument::contentsChanged, this, &ArenaPromptEdit::fit);
    fit();
}

// The minimum must not exceed the maximum, as std::clamp requires.
void ArenaPromptEdit::setHeightBounds(int minimum, int maximum) {
    if (minimum == m_minimum && maximum == m_maximum) {
        return;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    fit();
}

int ArenaPromptEdit::idealHeight() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A block not laid out yet reports no lines; it counts as one, as does an empty paragraph.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    // Three lines of 20 px with a margin of 4 ask for 68 px, which the default bounds raise to 96.
    return int(std::ceil(lines * lineHeight + 2 * document()->documentMargin())) + 2 * frameWidth();
}

void ArenaPromptEdit::setTextIfDifferent(const QString& text) {
    if (toPlainText() != text) {
        setPlainText(text);
    }
}

void ArenaPromptEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A new width can wrap the text onto more or fewer lines.
    fit();
}

void ArenaPromptEdit::fit() {
    const int ideal = idealHeight();
    const int height = std::clamp(ideal, m_minimum, m_maximum);
    // Fixing the height can trigger another resize, which fits again; this test ends that loop
    // once the height is right.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
    setVerticalScrollBarPolicy(ideal > m_maximum ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace parlane
