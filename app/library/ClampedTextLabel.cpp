/*
 * Keeps the whole text in m_text and shows a cut of it: each new width wraps that text again and
 * hands the label at most m_maxLines lines, joined by line breaks. The height comes from the same
 * wrapping, so layout and shown text agree.
 */
#include "library/ClampedTextLabel.h"

#include "design/ElidedLabel.h"
#include "design/TokenPalette.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace parlane {

ClampedTextLabel::ClampedTextLabel(const QString& text, int maxLines, const QFont& font, ColorRole color,
                                   QWidget* parent)
    : QLabel(parent)
    , m_text(text)
    , m_maxLines(std::max(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TokenPalette::tint(this, QPalette::WindowText, color);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel::setText(text);
}

int ClampedTextLabel::heightForWidth(int width) const {
    const QStringList lines = ElidedLabel::wrappedLines(m_text, font(), width, m_maxLines);
    // An empty text still takes the height of one line.
    return int(std::max<qsizetype>(1, lines.size())) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedTextLabel::sizeHint() const {
    return {200, heightForWidth(std::max(200, width()))};
}

QSize ClampedTextLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).lineSpacing()};
}

void ClampedTextLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit(event->size().width());
}

void ClampedTextLabel::refit(int width) {
    // setText can set off another layout pass; at an unchanged width it ends here instead of
    // wrapping again.
    if (width == m_fittedWidth || width <= 0) {
        return;
    }
    m_fittedWidth = width;
    QLabel::setText(ElidedLabel::wrappedLines(m_text, font(), width, m_maxLines).join(QLatin1Char('\n')));
}

} // namespace parlane
