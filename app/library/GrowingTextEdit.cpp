/*
 * Keeps a plain-text field's fixed height in step with its wrapped line count. The height is
 * refitted on every text change and on every resize, because a new width changes the wrapping.
 */
#include "library/GrowingTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>

#include <cmath>

namespace parlane {

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_minLines(minLines)
    , m_maxLines(maxLines) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fit);
    fit();
}

void GrowingTextEdit::setTextIfDifferent(const QString& text) {
    if (toPlainText() != text) {
        setPlainText(text);
    }
}

int GrowingTextEdit::visibleLines() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    // With limits of 2 and 6, an empty field counts as 2 lines and ten lines count as 6.
    return std::clamp(lines, m_minLines, m_maxLines);
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void GrowingTextEdit::fit() {
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    const int height = int(std::ceil(visibleLines() * lineHeight)) + frame;
    // setFixedHeight() can lead back here through resizeEvent(); the second pass finds the same
    // height and stops.
    if (height != this->height()) {
        setFixedHeight(height);
    }
    setVerticalScrollBarPolicy(visibleLines() >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace parlane
